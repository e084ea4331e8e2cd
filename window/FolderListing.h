// Fast reading of one folder for the directory and file lists: one pass of readdir that trusts the entry
// type the file system reports and asks stat only where it reports none or a symbolic link.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace listing {

enum class EntryKind
{
    Folder,      // directories and links to directories
    RegularFile, // regular files and links to regular files
};

// Names never begin with "." (hidden entries, "." and ".." are left out). `nameFilter` may be empty.
using NameFilter = bool (*)(QByteArrayView name);

// The names, in the order the file system gives them, of the entries of `folder` of the given kind whose
// names pass `nameFilter`. Empty when the folder cannot be opened or read.
std::optional<std::vector<QByteArray>> ReadFolder(const QByteArray& folder, EntryKind kind,
                                                  NameFilter nameFilter = nullptr);

// Whether `name` ends in ".mdl" in any letter case.
bool IsModelFileName(QByteArrayView name);

// Sorts names without regard to letter case; names that differ only in case keep a fixed order.
void SortCaseless(std::vector<QByteArray>& names);

} // namespace listing
