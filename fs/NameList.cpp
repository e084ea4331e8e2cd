#include "CaselessKey.h"
#include "Folder.h"

#include <algorithm>

namespace fs {

void NameList::append(std::string_view name)
{
    spans_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size())});
    bytes_.append(name);
}

void NameList::sortCaseless()
{
    // One key per name whose byte order is the caseless order: ASCII is folded in place into a buffer the
    // size of the names; a name with other characters gets its key after them.
    std::string keys(bytes_);
    for (char& c : keys)
        c = LowerAscii(c);
    std::vector<Span> keySpans = spans_;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const std::string_view name = (*this)[i];
        if (!IsAscii(name)) {
            const std::size_t start = keys.size();
            AppendCaselessKey(keys, name);
            keySpans[i] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(keys.size() - start)};
        }
    }
    struct Entry
    {
        std::string_view key;
        Span name;
    };
    std::vector<Entry> entries;
    entries.reserve(spans_.size());
    for (std::size_t i = 0; i < spans_.size(); ++i)
        entries.push_back({std::string_view(keys.data() + keySpans[i].offset, keySpans[i].length), spans_[i]});
    const char* names = bytes_.data();
    const auto name = [names](const Span& span) { return std::string_view(names + span.offset, span.length); };
    // Names of equal keys go by their bytes, so that the order is the same whatever order they came in.
    std::sort(entries.begin(), entries.end(), [&name](const Entry& a, const Entry& b) {
        const int byKey = a.key.compare(b.key);
        return byKey != 0 ? byKey < 0 : name(a.name) < name(b.name);
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        spans_[i] = entries[i].name;
}

NameList::Place NameList::find(std::string_view name) const
{
    const char* names = bytes_.data();
    const auto at = std::lower_bound(spans_.begin(), spans_.end(), name, [names](const Span& span, std::string_view n) {
        return CaselessBefore(std::string_view(names + span.offset, span.length), n);
    });
    const auto row = static_cast<std::size_t>(at - spans_.begin());
    return {row, row < spans_.size() && (*this)[row] == name};
}

void NameList::insert(std::size_t row, std::string_view name)
{
    // The bytes go at the end whatever the row: only the spans keep the order.
    const Span span{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size())};
    bytes_.append(name);
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(row), span);
}

void NameList::erase(std::size_t row)
{
    // The name's bytes stay where they are until the dead bytes outweigh the live ones, so that a run of
    // removals costs one copy of the names rather than one each.
    deadBytes_ += spans_[row].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(row));
    if (deadBytes_ > bytes_.size() - deadBytes_)
        compact();
}

void NameList::compact()
{
    std::string live;
    live.reserve(bytes_.size() - deadBytes_);
    for (Span& span : spans_) {
        const std::size_t offset = live.size();
        live.append(bytes_, span.offset, span.length);
        span.offset = static_cast<std::uint32_t>(offset);
    }
    bytes_ = std::move(live);
    deadBytes_ = 0;
}

} // namespace fs
