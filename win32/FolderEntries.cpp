/*
 * Lists a folder's entries by attribute and name, and orders and tests the names. ReadFolder
 * searches for "*" through Join, drops what the hidden bit, the helpers or the caller's filter
 * reject, and gives names only when the search ran to its end. It leaves them unsorted;
 * SortCaseless is a separate step.
 */
#include "FolderEntries.h"

#include <windows.h>

#include <algorithm>

namespace entries {

namespace {

bool IsDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

bool IsKind(DWORD attributes, EntryKind kind)
{
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return kind == EntryKind::Folder ? folder : !folder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

wchar_t LowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

std::wstring Join(const std::wstring& folder, std::wstring_view name)
{
    std::wstring joined = folder;
    if (joined.empty() || joined.back() != L'\\')
        joined += L'\\';
    joined += name;
    return joined;
}

std::optional<std::vector<std::wstring>> ReadFolder(const std::wstring& folder, EntryKind kind, NameFilter nameFilter)
{
    WIN32_FIND_DATAW found;
    // The basic level leaves out the short names, which nothing here shows.
    HANDLE search = FindFirstFileExW(Join(folder, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<std::wstring> names;
    // A drive's root has no "." or "..": when empty, it has no entry at all to find.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(names) : std::nullopt;
    do {
        // In a do-while, `continue` still runs the condition, so a skipped entry moves on to the
        // next.
        if (IsDotOrDotDot(found.cFileName) || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0)
            continue;
        if (IsKind(found.dwFileAttributes, kind) && (nameFilter == nullptr || nameFilter(found.cFileName)))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    // FindNextFileW gives zero both at the end and on failure; the last error tells them apart,
    // read before FindClose can change it.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!complete)
        return std::nullopt;
    return names;
}

void SortCaseless(std::vector<std::wstring>& names)
{
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int caseless =
            CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
        // "A.mdl" and "a.mdl" tie without case, so plain character order decides and puts "A.mdl"
        // first.
        return caseless != CSTR_EQUAL ? caseless == CSTR_LESS_THAN : a < b;
    });
}

bool IsModelFileName(std::wstring_view name)
{
    if (name.size() < 4)
        return false;
    // For "cube.MDL" this points at index 4, the dot; a bare ".mdl" passes too.
    const wchar_t* end = name.data() + name.size() - 4;
    return end[0] == L'.' && LowerAscii(end[1]) == L'm' && LowerAscii(end[2]) == L'd' && LowerAscii(end[3]) == L'l';
}

} // namespace entries
