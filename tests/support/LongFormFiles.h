// Files and folders for the Windows tests, made, read and removed through the \\?\ form, which the Windows calls
// take as written: a fixture can then hold the names that the plain form changes (a dot or blank at the end of
// a component, a device's name such as con.mdl) and trees deeper than MAX_PATH. Windows only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace longform {

// The \\?\ form of the full, plain path `path` ("C:\..." or "\\server\share\...").
std::filesystem::path LongForm(const std::filesystem::path& path);

// Makes the folder `path` and every missing one above it up to `existing`, which is there already. Gives the
// error of the first that cannot be made, 0 when all are there.
unsigned long MakeFolders(const std::filesystem::path& existing, const std::filesystem::path& path);

// Writes `bytes` to a new file at `path`, made with its folders up to `existing`; gives 0 or the error.
unsigned long MakeFile(const std::filesystem::path& existing, const std::filesystem::path& path,
                       const std::vector<std::uint8_t>& bytes);

// The bytes of the file at `path`, empty when it cannot be read.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// Removes `path` with everything in it, read-only files too; whatever cannot be removed stays.
void RemoveTree(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::wstring& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace longform
