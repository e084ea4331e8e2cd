/*
 * Accepts a name whose last four bytes are ".mdl" in any ASCII case, ".mdl" alone included.
 */
#include "CaselessKey.h"
#include "Folder.h"

namespace fs {

bool IsModelFileName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view end = name.substr(name.size() - 4);
    return end[0] == '.' && LowerAscii(end[1]) == 'm' && LowerAscii(end[2]) == 'd' && LowerAscii(end[3]) == 'l';
}

} // namespace fs
