#include "FolderListing.h"

#include "PathText.h"

#include <QString>

#include <algorithm>
#include <array>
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

// The keys and names that RadixSort orders, by index.
template <typename Span> struct RadixKeysOf
{
    const char* keys;
    const std::vector<Span>& keySpans;
    const char* names;
    const std::vector<Span>& nameSpans;

    // The key byte at `depth` plus one, or 0 past the key's end, so that a shorter key comes first.
    unsigned byteAt(std::uint32_t index, std::uint32_t depth) const
    {
        const Span& span = keySpans[index];
        return depth < span.length ? static_cast<unsigned char>(keys[span.offset + depth]) + 1u : 0u;
    }
    std::string_view key(std::uint32_t index, std::uint32_t from) const
    {
        const Span& span = keySpans[index];
        return from < span.length ? std::string_view(keys + span.offset + from, span.length - from)
                                  : std::string_view();
    }
    std::string_view name(std::uint32_t index) const
    {
        return std::string_view(names + nameSpans[index].offset, nameSpans[index].length);
    }
    bool less(std::uint32_t a, std::uint32_t b, std::uint32_t depth) const
    {
        const int byKey = key(a, depth).compare(key(b, depth));
        return byKey != 0 ? byKey < 0 : name(a) < name(b);
    }
};

// Most-significant-byte radix sort of the indices in [begin, end), whose keys agree in their first `depth`
// bytes: one counting pass per key byte, small groups by comparison. Names with equal keys are ordered by
// their bytes.
template <typename Keys>
void RadixSort(std::uint32_t* begin, std::uint32_t* end, std::uint32_t* scratch, std::uint32_t depth, const Keys& keys)
{
    const std::ptrdiff_t size = end - begin;
    if (size < 48) {
        std::sort(begin, end, [&](std::uint32_t a, std::uint32_t b) { return keys.less(a, b, depth); });
        return;
    }
    std::array<std::uint32_t, 258> start{};
    for (const std::uint32_t* at = begin; at != end; ++at)
        ++start[keys.byteAt(*at, depth) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::array<std::uint32_t, 258> next = start;
    for (const std::uint32_t* at = begin; at != end; ++at)
        scratch[next[keys.byteAt(*at, depth)]++] = *at;
    std::copy(scratch, scratch + size, begin);
    // Group 0 holds the keys that end here: all alike, so their names decide.
    std::sort(begin, begin + start[1], [&](std::uint32_t a, std::uint32_t b) { return keys.name(a) < keys.name(b); });
    for (std::size_t group = 1; group < 257; ++group)
        if (start[group + 1] - start[group] > 1)
            RadixSort(begin + start[group], begin + start[group + 1], scratch, depth + 1, keys);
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
    std::vector<std::uint32_t> order(spans_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<std::uint32_t> scratch(order.size());
    const RadixKeysOf<Span> sortKeys{keys.constData(), keySpans, bytes_.constData(), spans_};
    RadixSort(order.data(), order.data() + order.size(), scratch.data(), 0, sortKeys);
    std::vector<Span> sorted;
    sorted.reserve(spans_.size());
    for (const std::uint32_t index : order)
        sorted.push_back(spans_[index]);
    spans_ = std::move(sorted);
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
