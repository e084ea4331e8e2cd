// Paths as the file system names them: the bytes themselves on Linux; on Windows UTF-8 (WTF-8 where a name
// holds a lone surrogate), turned into UTF-16 only at the system's calls (WidePath.h). No toolkit types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fs {

#ifdef _WIN32
inline constexpr char Separator = '\\';
#else
inline constexpr char Separator = '/';
#endif

// `folder` and `name` joined with exactly one separator; a folder that already ends in one (a root) gets none.
std::string Join(std::string_view folder, std::string_view name);

// The length of the root that the full path `path` begins with: "/" on Linux; "C:\", "\\server\share\" or
// their "\\?\" forms on Windows. 0 when `path` is not a full path.
std::size_t RootLength(std::string_view path);

// A full, lexically clean form of `path`, a relative one taken from the full path `base`: no empty, "." or ".."
// components, and no separator at its end but a root's. Every other component stays exactly as written, trailing
// dots and blanks and device names included, so that the path names the very entry a listing gave.
std::string FullPath(std::string_view path, std::string_view base);

// The process's current folder as FullPath gives it; the root when it cannot be told.
std::string CurrentFolder();

} // namespace fs
