#include "WidePath.h"

#include "Path.h"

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

// Decodes the sequence that starts at `path[at]`; gives its code point (a lone surrogate included) and its
// length, or a length of 0 when the bytes there are no well-formed sequence.
struct Decoded
{
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded DecodeAt(std::string_view path, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(path[at]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {};
    }
    if (path.size() - at < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(path[at + i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = code << 6 | (next & 0x3F);
    }
    // The shortest form only, and nothing past U+10FFFF; unlike UTF-8, the surrogates themselves are let in.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF)
        return {};
    return {code, length};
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
            ++at;
            continue;
        }
        if (decoded.code >= 0x10000) {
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
        if (IsLeadSurrogate(code) && i + 1 < wide.size() && IsTrailSurrogate(static_cast<char16_t>(wide[i + 1]))) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            path += static_cast<char>(code);
        } else if (code < 0x800) {
            path += static_cast<char>(0xC0 | code >> 6);
            path += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            path += static_cast<char>(0xE0 | code >> 12);
            path += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            path += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            path += static_cast<char>(0xF0 | code >> 18);
            path += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            path += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            path += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return path;
}

std::wstring SystemPath(std::string_view path)
{
    // An empty path names no file, not the current folder.
    if (path.empty() || path.starts_with("\\\\.\\"))
        return WideFromPath(path);
    const std::string full = FullPath(path, RootLength(path) != 0 ? std::string() : CurrentFolder());
    if (full.starts_with("\\\\?\\"))
        return WideFromPath(full);
    if (full.starts_with("\\\\"))
        return L"\\\\?\\UNC\\" + WideFromPath(std::string_view(full).substr(2));
    return L"\\\\?\\" + WideFromPath(full);
}

} // namespace fs
