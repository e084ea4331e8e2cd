// What the model file operations need from the operating system: one open regular file, read and written at
// offsets. Each system has its back end (ModelFilePosix.cpp, ModelFileWin32.cpp); which bytes are read,
// written and put back is decided in ModelFile.cpp alone, so both systems keep the same rules. The fault
// tests link those rules with a third, scripted back end (tests/model/ScriptedFile.cpp), which has to change
// with this class.
#pragma once

#include "ModelFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace model::detail {

using Field = std::array<unsigned char, 4>;

// How far a read or a write of a field got, and what stopped it, if anything did.
struct Transfer
{
    std::size_t done = 0;
    std::optional<FileFailure> failure;
};

enum class Access
{
    Read,
    ReadWrite,
};

// An open regular file, closed when the object goes. What the close reports is not waited for: an inspection
// has read what it needed by then, and a write counts once Flush has put its bytes on the device.
class SystemFile
{
public:
    // Opens the existing file at `path` (a byte string, as the program names files), following links; never
    // creates one. A folder, device, pipe or socket is NotRegularFile.
    static std::variant<SystemFile, FileFailure> Open(const std::string& path, Access access);

    SystemFile(SystemFile&& other) noexcept;
    SystemFile& operator=(SystemFile&&) = delete;
    ~SystemFile();

    // The length when the file was opened.
    std::int64_t Size() const { return size_; }
    // Which file it is, when it was opened; and now, which a write may have changed where the system gives the
    // last write as the creation time. Empty when it cannot be had.
    const FileIdentity& Identity() const { return identity_; }
    std::optional<FileIdentity> CurrentIdentity() const;
    // The length now, which another program may have changed since the open; empty when it cannot be had.
    std::optional<std::int64_t> CurrentSize() const;

    // Reads `count` bytes at `offset` as far as the file reaches; the bytes past its end are 0.
    Transfer Read(std::int64_t offset, unsigned char* bytes, std::size_t count) const;
    Transfer Read(std::int64_t offset, Field& bytes) const { return Read(offset, bytes.data(), bytes.size()); }

    // Writes the first `count` bytes of `bytes` at `offset`; a shorter file grows, its gap reading as 0.
    Transfer Write(std::int64_t offset, const Field& bytes, std::size_t count) const;

    // Puts what was written, and a new length, on the device.
    std::optional<FileFailure> Flush() const;

    // Cuts the file back to `size`, as far as the file system lets it; nothing is reported.
    void Truncate(std::int64_t size) const;

private:
    explicit SystemFile(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_; // a descriptor, or a HANDLE; -1 (INVALID_HANDLE_VALUE) when there is none
    std::int64_t size_ = 0;
    FileIdentity identity_;
};

} // namespace model::detail
