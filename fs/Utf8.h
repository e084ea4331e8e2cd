// The one reading and writing of UTF-8 in the file-system layer, for names on both systems. It takes WTF-8:
// UTF-8 that also carries a lone surrogate as the three bytes its value would take, which is how a Windows name
// made of any 16-bit units comes back to the very units it was made of (WidePath.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fs {

struct Decoded
{
    char32_t code = 0;
    std::size_t length = 0; // 0: the bytes at that place form no sequence
};

// The character whose sequence starts at `text[at]`, a lone surrogate included, and the sequence's length.
// Only the shortest form counts, and nothing past U+10FFFF.
Decoded DecodeAt(std::string_view text, std::size_t at);

inline bool IsSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

// Appends the sequence of `code` (a lone surrogate's three bytes included).
void AppendUtf8(std::string& text, char32_t code);

} // namespace fs
