#include "CaselessKey.h"
#include "Folder.h"

namespace fs {
namespace {

char32_t Lower(char32_t c)
{
    return c < 0x80 ? static_cast<char32_t>(LowerAscii(static_cast<char>(c))) : LowerCase(c);
}

// The character of the well-formed UTF-8 sequence at the start of `bytes` and its length; length 0 when the
// bytes there form none (overlong forms, surrogates and values beyond U+10FFFF included).
struct Decoded
{
    char32_t c;
    std::size_t length;
};

Decoded Decode(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
    char32_t c = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {0, 0};
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return {c, length};
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

void AppendCaselessKey(std::string& key, std::string_view name)
{
    while (!name.empty()) {
        const Decoded decoded = Decode(name);
        if (decoded.length == 0) {
            key.push_back(name.front());
            name.remove_prefix(1);
        } else {
            AppendUtf8(key, Lower(decoded.c));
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
