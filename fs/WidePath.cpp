/*
 * Converts paths between the program's bytes and the 16-bit units of the Windows calls, one
 * character at a time through DecodeAt and AppendUtf8. SystemPath first makes the path full, then
 * picks the prefix by how the result begins.
 */
#include "WidePath.h"

#include "Path.h"
#include "Utf8.h"

#include <cstddef>

namespace fs {
namespace {

constexpr wchar_t Replacement = 0xFFFD;

constexpr bool IsLeadSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsTrailSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::wstring WideFromPath(std::string_view path)
{
    std::wstring wide;
    wide.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        const Decoded decoded = DecodeAt(path, at);
        if (decoded.length == 0) {
            wide += Replacement;
            // Moves on by a single byte, so each byte of a broken sequence gets its own
            // replacement.
            ++at;
            continue;
        }
        if (decoded.code >= 0x10000) {
            // U+1F600 leaves F600 here, whose upper ten bits give D83D and lower ten DE00.
            const char32_t bits = decoded.code - 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (bits >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (bits & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(decoded.code);
        }
        at += decoded.length;
    }
    return wide;
}

std::string PathFromWide(std::wstring_view wide)
{
    std::string path;
    path.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = static_cast<char16_t>(wide[i]);
        // A lead surrogate at the end, or before anything but a trail, falls through and is
        // written alone.
        if (IsLeadSurrogate(code) && i + 1 < wide.size() && IsTrailSurrogate(static_cast<char16_t>(wide[i + 1]))) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(path, code);
    }
    return path;
}

std::wstring SystemPath(std::string_view path)
{
    // An empty path names no file, not the current folder.
    if (path.empty() || path.starts_with("\\\\.\\"))
        return WideFromPath(path);
    const std::string full = FullPath(path, RootLength(path) != 0 ? std::string() : CurrentFolder());
    // Tested before the plain "\\" below, which such a path also matches and which would put a
    // second prefix on it.
    if (full.starts_with("\\\\?\\"))
        return WideFromPath(full);
    if (full.starts_with("\\\\"))
        return L"\\\\?\\UNC\\" + WideFromPath(std::string_view(full).substr(2));
    return L"\\\\?\\" + WideFromPath(full);
}

} // namespace fs
