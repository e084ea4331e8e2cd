// Paths on Windows, worked out from their text alone. Windows' own path parsing (GetFullPathNameW, and every
// call given a path in its plain form) drops dots and blanks at the end of a component and turns CON, NUL,
// AUX, COM1 ... into devices, so that "t." names "t" and "con.mdl" names the console. Here every component
// stays as written, and the calls get the result in the \\?\ form (SystemPath), which Windows takes as it is.
#include "CaselessKey.h"
#include "Path.h"
#include "WidePath.h"

#include <windows.h>

namespace fs {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of `path` up to the end of its first component starting at `at` and the separator after it, or
// 0 when that component is empty. Without a separator after it, the component ends the path.
std::size_t ThroughComponent(std::string_view path, std::size_t at)
{
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end]))
        ++end;
    if (end == at)
        return 0;
    return end < path.size() ? end + 1 : end;
}

// "\\server\share\" from `at` on, where `at` is just past the two separators (or past "\\?\UNC\").
std::size_t ServerAndShare(std::string_view path, std::size_t at)
{
    const std::size_t server = ThroughComponent(path, at);
    if (server == 0 || server == path.size())
        return 0;
    return ThroughComponent(path, server);
}

bool StartsWithDrive(std::string_view path)
{
    return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

// Appends the components of `components` to `full`, whose first `rootLength` bytes are its root: empty and
// "." components are dropped, ".." takes the last one away, but never the root.
void AppendComponents(std::string& full, std::size_t rootLength, std::string_view components)
{
    for (std::size_t at = 0; at < components.size();) {
        std::size_t end = at;
        while (end < components.size() && !IsSeparator(components[end]))
            ++end;
        const std::string_view component = components.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            const std::size_t last = full.rfind('\\');
            full.resize(last == std::string::npos || last < rootLength ? rootLength : last);
            continue;
        }
        if (!full.empty() && full.back() != '\\')
            full += '\\';
        full += component;
    }
}

// The root `path` begins with, `length` bytes long, with backslashes alone and one at its end: the share
// "\\server\share" is the folder "\\server\share\".
std::string RootOf(std::string_view path, std::size_t length)
{
    std::string root(path.substr(0, length));
    for (char& c : root)
        if (c == '/')
            c = '\\';
    if (!root.empty() && root.back() != '\\')
        root += '\\';
    return root;
}

} // namespace

std::size_t RootLength(std::string_view path)
{
    // \\?\ and \\.\ take the path past them as it is, so they are written with backslashes alone.
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) {
        constexpr std::size_t prefix = 4;
        if (path.substr(prefix).starts_with("UNC\\"))
            return ServerAndShare(path, prefix + 4);
        // "\\?\C:\", or a volume's "\\?\Volume{...}\"
        const std::size_t end = ThroughComponent(path, prefix);
        return end != 0 && IsSeparator(path[end - 1]) ? end : 0;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return ServerAndShare(path, 2);
    if (path.size() >= 3 && StartsWithDrive(path) && IsSeparator(path[2]))
        return 3;
    return 0;
}

std::string FullPath(std::string_view path, std::string_view base)
{
    std::string full;
    if (const std::size_t rootLength = RootLength(path); rootLength != 0) {
        full = RootOf(path, rootLength);
        path.remove_prefix(rootLength);
    } else if (StartsWithDrive(path) && !(StartsWithDrive(base) && LowerAscii(base[0]) == LowerAscii(path[0]))) {
        // "C:name" is taken from the folder `base` names on drive C:, which is its root when `base` lies on
        // another drive.
        full = {path[0], ':', '\\'};
        path.remove_prefix(2);
    } else {
        if (StartsWithDrive(path))
            path.remove_prefix(2);
        const std::size_t baseRoot = RootLength(base);
        full = RootOf(base, baseRoot);
        // "\name" goes from the root of the drive of `base`.
        if (path.empty() || !IsSeparator(path[0]))
            AppendComponents(full, full.size(), base.substr(baseRoot));
    }
    AppendComponents(full, RootLength(full), path);
    return full;
}

std::string CurrentFolder()
{
    const DWORD room = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(room, L'\0');
    const DWORD length = room == 0 ? 0 : ::GetCurrentDirectoryW(room, wide.data());
    if (length == 0 || length >= room)
        return "C:\\";
    wide.resize(length);
    return FullPath(PathFromWide(wide), {});
}

} // namespace fs
