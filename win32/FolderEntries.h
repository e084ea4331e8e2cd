// Reading one folder for the directory and file lists: one pass of FindFirstFileExW over "*", with the names
// filtered here rather than by a pattern, since a pattern also matches a name's short 8.3 form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entries {

enum class EntryKind
{
    Folder,      // folders, and links and junctions to folders
    RegularFile, // everything else but devices
};

using NameFilter = bool (*)(std::wstring_view name);

// The names of the entries of `folder` of the given kind whose names pass `nameFilter` (when given), in the
// order the file system gives them. "." and "..", and entries marked hidden, are left out. Empty when the
// folder cannot be opened or read.
std::optional<std::vector<std::wstring>> ReadFolder(const std::wstring& folder, EntryKind kind,
                                                    NameFilter nameFilter = nullptr);

// Orders `names` without regard to letter case; names that differ only in case keep a fixed order.
void SortCaseless(std::vector<std::wstring>& names);

// Whether `name` ends in ".mdl" in any letter case.
bool IsModelFileName(std::wstring_view name);

// `folder` and `name` joined with one "\": none is added to a folder that ends in one (a drive's root).
std::wstring Join(const std::wstring& folder, std::wstring_view name);

} // namespace entries
