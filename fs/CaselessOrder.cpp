#include "CaselessKey.h"
#include "Folder.h"
#include "Utf8.h"

namespace fs {
namespace {

char32_t Lower(char32_t c)
{
    return c < 0x80 ? static_cast<char32_t>(LowerAscii(static_cast<char>(c))) : LowerCase(c);
}

} // namespace

void AppendCaselessKey(std::string& key, std::string_view name)
{
    while (!name.empty()) {
        // A lone surrogate is no character of UTF-8: its bytes stay as they are, like any other such bytes.
        const Decoded decoded = DecodeAt(name, 0);
        if (decoded.length == 0 || IsSurrogate(decoded.code)) {
            key.push_back(name.front());
            name.remove_prefix(1);
        } else {
            AppendUtf8(key, Lower(decoded.code));
            name.remove_prefix(decoded.length);
        }
    }
}

bool CaselessBefore(std::string_view a, std::string_view b)
{
    // Most names are ASCII throughout: those compare in place. From the first other byte on, both rests are
    // folded; up to there each byte was a character of its own in both names, so the keys' prefixes match.
    std::size_t at = 0;
    for (; at < a.size() && at < b.size(); ++at) {
        const char ca = a[at], cb = b[at];
        if (static_cast<unsigned char>(ca) >= 0x80 || static_cast<unsigned char>(cb) >= 0x80)
            break;
        const char la = LowerAscii(ca), lb = LowerAscii(cb);
        if (la != lb)
            return la < lb;
    }
    if (at < a.size() && at < b.size()) {
        std::string keyA, keyB;
        AppendCaselessKey(keyA, a.substr(at));
        AppendCaselessKey(keyB, b.substr(at));
        if (keyA != keyB)
            return keyA < keyB;
    } else if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

} // namespace fs
