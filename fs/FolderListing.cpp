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

// What the entry is, following links, so that a link counts as what it points to; nothing for a dangling link
// and for every other kind of entry. Asks stat only where the file system reports no type or a link.
std::optional<EntryKind> KindOf(int dirFd, const dirent* entry)
{
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat status;
        if (fstatat(dirFd, entry->d_name, &status, 0) != 0)
            return std::nullopt;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_REG)
        return EntryKind::RegularFile;
    return std::nullopt;
}

// The entries of one kind that a read collects: into `names` (none when that kind is not wanted), those whose
// names pass `filter` (when given).
struct Wanted
{
    NameList* names;
    NameFilter filter;

    bool mayTake(QByteArrayView name) const { return names != nullptr && (filter == nullptr || filter(name)); }
};

// One readdir pass that collects the folders and the regular files wanted. The names are checked before the
// kind, so that an entry of a name nobody wants costs no stat.
bool ReadInto(const QByteArray& folder, Wanted folders, Wanted files)
{
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return false;
    const int dirFd = dirfd(dir);
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArrayView name(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        const bool folderWanted = folders.mayTake(name);
        const bool fileWanted = files.mayTake(name);
        if (folderWanted || fileWanted) {
            const std::optional<EntryKind> kind = KindOf(dirFd, entry);
            if (folderWanted && kind == EntryKind::Folder)
                folders.names->append(name);
            else if (fileWanted && kind == EntryKind::RegularFile)
                files.names->append(name);
        }
        errno = 0;
    }
    const bool failed = errno != 0;
    closedir(dir);
    return !failed;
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
    NameList names;
    const Wanted wanted{&names, nameFilter};
    const Wanted none{nullptr, nullptr};
    const bool read = kind == EntryKind::Folder ? ReadInto(folder, wanted, none) : ReadInto(folder, none, wanted);
    if (!read)
        return std::nullopt;
    return names;
}

std::optional<FolderEntries> ReadFolderEntries(const QByteArray& folder, NameFilter fileFilter)
{
    FolderEntries entries;
    if (!ReadInto(folder, {&entries.folders, nullptr}, {&entries.files, fileFilter}))
        return std::nullopt;
    return entries;
}

bool IsModelFileName(QByteArrayView name)
{
    if (name.size() < 4)
        return false;
    const QByteArrayView end = name.last(4);
    return end[0] == '.' && LowerAscii(end[1]) == 'm' && LowerAscii(end[2]) == 'd' && LowerAscii(end[3]) == 'l';
}

} // namespace listing
