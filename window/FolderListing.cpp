#include "FolderListing.h"

#include "PathText.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace listing {
namespace {

bool KindMatches(int dirFd, const dirent* entry, EntryKind kind)
{
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        // Follows links, so a link counts as what it points to; a dangling link is neither kind.
        struct stat status;
        if (fstatat(dirFd, entry->d_name, &status, 0) != 0)
            return false;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return kind == EntryKind::Folder ? type == DT_DIR : type == DT_REG;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A key whose byte order is the caseless order of the names: ASCII folded directly, anything else through
// the toolkit's case folding.
QByteArray CaselessKey(const QByteArray& name)
{
    QByteArray key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return paths::BytesFromText(paths::TextFromBytes(name).toCaseFolded());
        key[i] = LowerAscii(name[i]);
    }
    return key;
}

} // namespace

std::optional<std::vector<QByteArray>> ReadFolder(const QByteArray& folder, EntryKind kind, NameFilter nameFilter)
{
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return std::nullopt;
    const int dirFd = dirfd(dir);
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArrayView name(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        if (nameFilter != nullptr && !nameFilter(name))
            continue;
        if (KindMatches(dirFd, entry, kind))
            names.emplace_back(name.data(), name.size());
        errno = 0;
    }
    const bool failed = errno != 0;
    closedir(dir);
    if (failed)
        return std::nullopt;
    return names;
}

bool IsModelFileName(QByteArrayView name)
{
    if (name.size() < 4)
        return false;
    const QByteArrayView end = name.last(4);
    return end[0] == '.' && LowerAscii(end[1]) == 'm' && LowerAscii(end[2]) == 'd' && LowerAscii(end[3]) == 'l';
}

void SortCaseless(std::vector<QByteArray>& names)
{
    std::vector<std::pair<QByteArray, QByteArray>> keyed;
    keyed.reserve(names.size());
    for (QByteArray& name : names)
        keyed.emplace_back(CaselessKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

} // namespace listing
