#include "FolderListing.h"

#include "PathText.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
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

} // namespace

qsizetype NameList::indexOf(QByteArrayView name) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if ((*this)[i] == name)
            return i;
    return -1;
}

void NameList::append(QByteArrayView name)
{
    spans_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size())});
    bytes_.append(name.data(), name.size());
}

void NameList::sortCaseless()
{
    // One key per name whose byte order is the caseless order: ASCII is folded in place into a buffer the
    // size of the names; a name with other characters gets the toolkit's case folding, kept after them.
    QByteArray keys(bytes_.size(), Qt::Uninitialized);
    char* out = keys.data();
    const char* in = bytes_.constData();
    for (qsizetype i = 0; i < bytes_.size(); ++i)
        out[i] = LowerAscii(in[i]);
    std::vector<Span> keySpans = spans_;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const QByteArrayView name = (*this)[static_cast<qsizetype>(i)];
        if (!paths::IsAscii(name)) {
            const QByteArray folded = paths::BytesFromText(paths::TextFromBytes(name).toCaseFolded());
            keySpans[i] = {static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(folded.size())};
            keys.append(folded);
        }
    }
    // Names with equal keys go by their bytes, so that the order is the same whatever order they came in.
    struct Entry
    {
        std::string_view key;
        Span name;
    };
    std::vector<Entry> entries;
    entries.reserve(spans_.size());
    for (std::size_t i = 0; i < spans_.size(); ++i)
        entries.push_back({std::string_view(keys.constData() + keySpans[i].offset, keySpans[i].length), spans_[i]});
    const char* names = bytes_.constData();
    const auto name = [names](const Span& span) { return std::string_view(names + span.offset, span.length); };
    std::sort(entries.begin(), entries.end(), [&name](const Entry& a, const Entry& b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : name(a.name) < name(b.name);
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        spans_[i] = entries[i].name;
}

std::optional<NameList> ReadFolder(const QByteArray& folder, EntryKind kind, NameFilter nameFilter)
{
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return std::nullopt;
    const int dirFd = dirfd(dir);
    NameList names;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArrayView name(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        if (nameFilter != nullptr && !nameFilter(name))
            continue;
        if (KindMatches(dirFd, entry, kind))
            names.append(name);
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

} // namespace listing
