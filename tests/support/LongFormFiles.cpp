/*
 * Wraps the Win32 file calls so that fixtures can use paths the plain form would alter or refuse.
 * Callers pass full plain paths, and each function adds the long prefix through LongForm just
 * before the system call, so joining and splitting is done on plain paths. ScratchFolder combines
 * RemoveTree and MakeFolders into a folder that lasts as long as the object.
 */
#include "LongFormFiles.h"

#include <windows.h>

namespace longform {

std::filesystem::path LongForm(const std::filesystem::path& path)
{
    // Expects a path without the prefix: one that already has it also begins with two backslashes,
    // would be taken for a share and come out wrong.
    const std::wstring plain = path.wstring();
    if (plain.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + plain.substr(2);
    // The prefix turns off the system's own clean-up of paths, so a relative path or forward
    // slashes would not be resolved here.
    return L"\\\\?\\" + plain;
}

unsigned long MakeFolders(const std::filesystem::path& existing, const std::filesystem::path& path)
{
    std::filesystem::path folder = existing;
    // With C:\t existing and C:\t\a\b wanted, the parts are a and b, so C:\t\a is made before
    // C:\t\a\b.
    for (const auto& part : path.lexically_relative(existing)) {
        if (part == L".")
            continue; // `path` is `existing`
        folder /= part;
        if (!::CreateDirectoryW(LongForm(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return ::GetLastError();
    }
    return 0;
}

unsigned long MakeFile(const std::filesystem::path& existing, const std::filesystem::path& path,
                       const std::vector<std::uint8_t>& bytes)
{
    if (const unsigned long error = MakeFolders(existing, path.parent_path()))
        return error;
    const HANDLE file =
        ::CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    DWORD written = 0;
    const bool wrote = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const DWORD error = wrote && written == bytes.size() ? 0 : ::GetLastError();
    ::CloseHandle(file);
    return error;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    const HANDLE file = ::CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<std::uint8_t> bytes;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && ::GetFileType(file) == FILE_TYPE_DISK) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
        // Cut to the count really read, which is 0 after a failure, so no zero filling from the
        // first resize is returned as content.
        bytes.resize(read);
    }
    ::CloseHandle(file);
    return bytes;
}

void RemoveTree(const std::filesystem::path& path)
{
    const std::wstring folder = LongForm(path).wstring();
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(folder.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // A link to a folder goes without what it leads to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // DeleteFileW refuses a link to a folder, and RemoveDirectoryW then removes the link
        // itself.
        if (!::DeleteFileW(folder.c_str()))
            ::RemoveDirectoryW(folder.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                RemoveTree(path / name);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

ScratchFolder::ScratchFolder(const std::wstring& prefix)
{
    static int made = 0;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one process.
    path_ = temporary / (prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made));
    // Process ids are reused, so an earlier run may have left a folder of this name.
    RemoveTree(path_);
    MakeFolders(temporary, path_);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

} // namespace longform
