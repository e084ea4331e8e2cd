/*
 * Reads a folder in one pass and keeps the names back to back in one byte buffer, with a span of
 * offset and length for each. ReadFolder drops hidden and filtered names first, then checks the
 * kind of the rest and appends those that match. Sorting reorders only the spans, so an index
 * found earlier may name another entry afterwards.
 */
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
        // The name is resolved against the open folder's descriptor, so no full path has to be
        // built.
        if (fstatat(dirFd, entry->d_name, &status, 0) != 0)
            return false;
        // Sockets, devices and the like become DT_UNKNOWN, which matches neither kind.
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return kind == EntryKind::Folder ? type == DT_DIR : type == DT_REG;
}

// Bytes outside A to Z pass through unchanged, so folding never alters a name's length.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAscii(QByteArrayView name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// A linear scan for the exact bytes, case included, so it works before and after sorting; -1 when
// absent.
qsizetype NameList::indexOf(QByteArrayView name) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if ((*this)[i] == name)
            return i;
    return -1;
}

void NameList::append(QByteArrayView name)
{
    // The span goes first because its offset is the buffer's size before the name is added: after
    // "ab", "cde" gets offset 2 and length 3.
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
    // ASCII folding keeps every length, so the names' own spans fit the keys until a non-ASCII
    // name gets a new one.
    std::vector<Span> keySpans = spans_;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const QByteArrayView name = (*this)[static_cast<qsizetype>(i)];
        if (!IsAscii(name)) {
            const QByteArray folded = paths::BytesFromText(paths::TextFromBytes(name).toCaseFolded());
            keySpans[i] = {static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(folded.size())};
            keys.append(folded);
        }
    }
    // The first sixteen key bytes go into two integers next to the index, so that most comparisons are
    // of integers in one array; only keys alike in all sixteen look further.
    struct Item
    {
        std::uint64_t high, low;
        std::uint32_t index;
    };
    // Taken only after the last append to the keys, which may move their buffer.
    const char* keyBytes = keys.constData();
    const char* nameBytes = bytes_.constData();
    const auto prefix = [&](const Span& span, std::uint32_t from) {
        // Zero padding puts a shorter key first, and the first byte lands highest: "ab" gives
        // 0x6162000000000000, below "abc" with 0x6162630000000000.
        unsigned char bytes[8] = {};
        if (from < span.length)
            std::memcpy(bytes, keyBytes + span.offset + from, std::min<std::uint32_t>(8, span.length - from));
        std::uint64_t value = 0;
        for (const unsigned char byte : bytes)
            value = value << 8 | byte;
        return value;
    };
    std::vector<Item> items(spans_.size());
    for (std::uint32_t i = 0; i < items.size(); ++i)
        items[i] = {prefix(keySpans[i], 0), prefix(keySpans[i], 8), i};
    const auto view = [](const char* buffer, const Span& span, std::uint32_t from) {
        return from < span.length ? std::string_view(buffer + span.offset + from, span.length - from)
                                  : std::string_view();
    };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int byKey = view(keyBytes, keySpans[a.index], 16).compare(view(keyBytes, keySpans[b.index], 16));
        if (byKey != 0)
            return byKey < 0;
        // Equal keys fall back to the original bytes, so "A.mdl" comes before "a.mdl" on every
        // run.
        return view(nameBytes, spans_[a.index], 0) < view(nameBytes, spans_[b.index], 0);
    });
    std::vector<Span> sorted;
    sorted.reserve(spans_.size());
    for (const Item& item : items)
        sorted.push_back(spans_[item.index]);
    spans_ = std::move(sorted);
}

std::optional<NameList> ReadFolder(const QByteArray& folder, EntryKind kind, NameFilter nameFilter)
{
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return std::nullopt;
    // The descriptor belongs to dir and is closed with it by closedir.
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
        // readdir returns null both at the end and on failure, and only errno tells them apart. A
        // failed fstatat on a dangling link would otherwise make the end look like an error.
        errno = 0;
    }
    // Saved before closedir, which may set errno itself.
    const bool failed = errno != 0;
    closedir(dir);
    if (failed)
        return std::nullopt;
    return names;
}

bool IsModelFileName(QByteArrayView name)
{
    // last(4) needs at least four bytes.
    if (name.size() < 4)
        return false;
    const QByteArrayView end = name.last(4);
    return end[0] == '.' && LowerAscii(end[1]) == 'm' && LowerAscii(end[2]) == 'd' && LowerAscii(end[3]) == 'l';
}

} // namespace listing
