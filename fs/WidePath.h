// Paths are UTF-8 byte strings throughout the program and UTF-16 only at the Windows calls. A Windows name is
// any sequence of 16-bit units, unpaired surrogates included, so both directions use WTF-8: UTF-8 that also
// carries a lone surrogate, as the three bytes its value would take. Every name read from Windows thus comes
// back to the very units it was made of. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace fs {

// The UTF-16 name for `path`. A byte that starts no well-formed sequence (nor a lone surrogate's) becomes
// U+FFFD, so such a path names no file that PathFromWide ever gave. Does not fail.
std::wstring WideFromPath(std::string_view path);

// The WTF-8 bytes of `wide`: a surrogate pair as its supplementary character's four bytes, a lone surrogate
// as three. Does not fail; WideFromPath gives `wide` back.
std::string PathFromWide(std::wstring_view wide);

// The name the Windows calls get for `path`: its FullPath (a relative one taken from the current folder) in
// the \\?\ form, "\\?\C:\..." or "\\?\UNC\server\share\...", which Windows takes as written and at any
// length. Nothing is lost on the way: a component's dots and blanks at its end stay, and CON, NUL or COM1 name
// a file like any other name. A path in the device namespace ("\\.\NUL", "\\.\pipe\...") names a device on
// purpose and is kept as it is; an empty path stays empty and names nothing.
std::wstring SystemPath(std::string_view path);

} // namespace fs
