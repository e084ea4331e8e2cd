#include "Folder.h"
#include "Path.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace fs {
namespace {

bool IsHidden(std::string_view name)
{
    return name.empty() || name.front() == '.';
}

std::optional<EntryKind> KindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    return std::nullopt;
}

// What the entry is, following links, so that a link counts as what it points to; nothing for a dangling link
// and for every other kind of entry. Asks stat only where the file system reports no type or a link.
std::optional<EntryKind> KindOfEntry(int dirFd, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return EntryKind::Folder;
    if (entry->d_type == DT_REG)
        return EntryKind::RegularFile;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return std::nullopt;
    struct stat status;
    if (fstatat(dirFd, entry->d_name, &status, 0) != 0)
        return std::nullopt;
    return KindOfMode(status.st_mode);
}

} // namespace

std::optional<FolderEntries> ReadFolder(std::string_view folder)
{
    const std::string path(folder);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return std::nullopt;
    const int dirFd = dirfd(dir);
    FolderEntries entries;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name, std::strlen(entry->d_name));
        // Hidden entries are passed over by name before their kind is asked, so that they cost no stat.
        if (!IsHidden(name)) {
            const std::optional<EntryKind> kind = KindOfEntry(dirFd, entry);
            if (kind == EntryKind::Folder)
                entries.folders.append(name);
            else if (kind == EntryKind::RegularFile && IsModelFileName(name))
                entries.files.append(name);
        }
        errno = 0;
    }
    const bool failed = errno != 0;
    closedir(dir);
    if (failed)
        return std::nullopt;
    return entries;
}

std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name)
{
    if (IsHidden(name) || name.find('/') != std::string_view::npos)
        return std::nullopt;
    struct stat status;
    if (stat(Join(folder, name).c_str(), &status) != 0)
        return std::nullopt;
    return KindOfMode(status.st_mode);
}

} // namespace fs
