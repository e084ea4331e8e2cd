#include "DirListRows.h"

#include <algorithm>

namespace fs {

void DirListRows::follow()
{
    folder_ = contents_.path();
    // A drive's root is never shorter than the root its path begins with, but for the "\\?\" of the long form,
    // which is part of that root and of no drive's.
    const Drive* drive = DriveHolding(drives_, folder_);
    steps_ = StepsFromRoot(folder_, std::max(RootLength(folder_), drive != nullptr ? drive->root.size() : 0));
}

std::string_view DirListRows::text(std::size_t row) const
{
    if (row < steps_.size())
        return std::string_view(folder_).substr(steps_[row].nameStart, steps_[row].end - steps_[row].nameStart);
    const std::size_t subfolder = row - steps_.size();
    return subfolder < contents_.folders().size() ? contents_.folders()[subfolder] : std::string_view();
}

std::string DirListRows::path(std::size_t row) const
{
    if (row < steps_.size())
        return folder_.substr(0, steps_[row].end);
    return Join(folder_, contents_.folders()[row - steps_.size()]);
}

} // namespace fs
