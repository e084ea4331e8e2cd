// The key whose plain byte order is the lists' caseless order (CaselessBefore in Folder.h), for sorting many
// names by keys made once rather than folding each name at every comparison.
#pragma once

#include <string>
#include <string_view>

namespace fs {

inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool IsAscii(std::string_view name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The lower case of the character `c` beyond ASCII by the system's own tables for all of Unicode, the same
// for every user, since the order of a list must not change with the language its user reads; `c` itself where
// it has none or the system offers no such tables. One back end per system.
char32_t LowerCase(char32_t c);

// Appends the key of `name`: each character in its lower case, as UTF-8; bytes that form no UTF-8 character
// as they are.
void AppendCaselessKey(std::string& key, std::string_view name);

} // namespace fs
