#include "Path.h"

namespace fs {

std::string Join(std::string_view folder, std::string_view name)
{
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined.append(folder);
    if (joined.empty() || joined.back() != Separator)
        joined.push_back(Separator);
    joined.append(name);
    return joined;
}

std::vector<PathStep> StepsFromRoot(std::string_view folder, std::size_t rootLength)
{
    std::vector<PathStep> steps{{0, rootLength}};
    // A mount point such as "/media/stick" ends in no separator; the folders below it begin after one.
    std::size_t at = rootLength;
    if (at < folder.size() && folder[at] == Separator)
        ++at;
    while (at < folder.size()) {
        std::size_t end = folder.find(Separator, at);
        if (end == std::string_view::npos)
            end = folder.size();
        steps.push_back({at, end});
        at = end + 1;
    }
    return steps;
}

} // namespace fs
