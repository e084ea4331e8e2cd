#include "CaselessKey.h"

#include <windows.h>

namespace fs {

char32_t LowerCase(char32_t c)
{
    // The invariant locale's mapping, one UTF-16 unit or one surrogate pair in and out; `c` itself where the
    // mapping gives anything else.
    wchar_t units[2];
    int length = 1;
    if (c < 0x10000) {
        units[0] = static_cast<wchar_t>(c);
    } else {
        units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        length = 2;
    }
    wchar_t lower[2];
    const int written =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length, lower, 2, nullptr, nullptr, 0);
    if (written == 1 && (lower[0] < 0xD800 || lower[0] > 0xDFFF))
        return lower[0];
    if (written == 2 && lower[0] >= 0xD800 && lower[0] <= 0xDBFF && lower[1] >= 0xDC00 && lower[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(lower[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(lower[1]) - 0xDC00);
    return c;
}

} // namespace fs
