// Paths as the file system names them: the bytes themselves on Linux; on Windows UTF-8 (WTF-8 where a name
// holds a lone surrogate), turned into UTF-16 only at the system's calls (WidePath.h). No toolkit types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// One folder on the way from a root to a folder below it, as the directory lists show it: its name is
// `path.substr(nameStart, end - nameStart)` (a root's is the root itself), its own path `path.substr(0, end)`.
struct PathStep
{
    std::size_t nameStart;
    std::size_t end;
};
// The root of the full path `folder`, its first `rootLength` bytes (a drive's root or a mount point), then each
// folder from there down to `folder` itself.
std::vector<PathStep> StepsFromRoot(std::string_view folder, std::size_t rootLength);

// The process's current folder as FullPath gives it; the root when it cannot be told.
std::string CurrentFolder();

} // namespace fs
