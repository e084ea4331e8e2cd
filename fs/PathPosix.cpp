/*
 * Works out full paths from their text alone: links are not resolved, and ".." simply drops the
 * component before it. CurrentFolder passes the system's answer through the same cleaning.
 */
#include "Path.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace fs {

std::size_t RootLength(std::string_view path)
{
    return !path.empty() && path.front() == '/' ? 1 : 0;
}

std::string FullPath(std::string_view path, std::string_view base)
{
    const std::string full = RootLength(path) != 0 ? std::string(path) : Join(base, path);
    std::vector<std::string_view> parts;
    // The parts are views into `full`, so it must stay unchanged until `clean` is built.
    const std::string_view rest(full);
    std::size_t at = 0;
    while (at <= rest.size()) {
        std::size_t end = rest.find('/', at);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view part = rest.substr(at, end - at);
        if (part == "..") {
            // At the root ".." has nothing to take away: "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string clean;
    clean.reserve(full.size());
    for (const std::string_view part : parts) {
        clean.push_back('/');
        clean.append(part);
    }
    return clean.empty() ? std::string("/") : clean;
}

std::string CurrentFolder()
{
    std::string folder(4096, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        // ERANGE means the buffer was too short, so it doubles and asks again; another error ends
        // in the root.
        if (errno != ERANGE)
            return "/";
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    // getcwd gives an absolute path, except where the folder lies outside the process's root.
    return RootLength(folder) != 0 ? FullPath(folder, "/") : std::string("/");
}

} // namespace fs
