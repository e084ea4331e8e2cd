#include "CaselessKey.h"

#include <locale.h>
#include <wctype.h>

namespace fs {
namespace {

// Made once for the process: the user's own locale (which the toolkit sets) would fold by their language.
locale_t UnicodeLocale()
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return unicode;
}

} // namespace

char32_t LowerCase(char32_t c)
{
    const locale_t unicode = UnicodeLocale();
    if (unicode == static_cast<locale_t>(0))
        return c;
    const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode));
    const bool scalar = lower < 0xD800 || (lower > 0xDFFF && lower <= 0x10FFFF);
    return scalar ? lower : c;
}

} // namespace fs
