// Reading a folder on Windows: one pass of FindFirstFileExW over "*" in the long form, so that a folder named
// "t." or "t " is read and not its neighbour "t", and one deeper than MAX_PATH is read at all. The names are
// filtered here rather than by a pattern, since a pattern also matches a name's short 8.3 form.
#include "Folder.h"
#include "Path.h"
#include "WidePath.h"

#include <windows.h>

namespace fs {
namespace {

bool IsDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// What an entry with these attributes is to the lists. A link or junction to a folder carries the folder's
// attribute; a device is nothing a model is read from.
std::optional<EntryKind> KindFrom(DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0)
        return std::nullopt;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return std::nullopt;
    return EntryKind::RegularFile;
}

} // namespace

std::optional<FolderEntries> ReadFolder(std::string_view folder)
{
    const std::wstring system = SystemPath(folder);
    const std::wstring pattern = system + (system.back() == L'\\' ? L"*" : L"\\*");
    WIN32_FIND_DATAW found;
    // The basic level leaves out the short names, which nothing here shows.
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH);
    FolderEntries entries;
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." or "..": when empty, it has no entry at all to find.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
            const DWORD attributes = ::GetFileAttributesW(system.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return entries;
        }
        return std::nullopt;
    }
    do {
        if (IsDotOrDotDot(found.cFileName))
            continue;
        const std::optional<EntryKind> kind = KindFrom(found.dwFileAttributes);
        if (kind == EntryKind::Folder) {
            entries.folders.append(PathFromWide(found.cFileName));
        } else if (kind == EntryKind::RegularFile) {
            const std::string name = PathFromWide(found.cFileName);
            if (IsModelFileName(name))
                entries.files.append(name);
        }
    } while (::FindNextFileW(search, &found));
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    if (!complete)
        return std::nullopt;
    return entries;
}

std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(SystemPath(Join(folder, name)).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return KindFrom(data.dwFileAttributes);
}

} // namespace fs
