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

} // namespace fs
