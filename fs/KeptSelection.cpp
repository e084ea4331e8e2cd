/*
 * Looks the kept name up afresh by binary search, trusting no earlier row.
 */
#include "KeptSelection.h"

namespace fs {

KeptSelection::Place KeptSelection::follow()
{
    if (!name_)
        return {};
    const NameList::Place place = files_.find(*name_);
    if (!place.found) {
        // Forgotten here, so `gone` is reported once; the next call returns neither.
        name_.reset();
        return {std::nullopt, true};
    }
    return {place.row, false};
}

} // namespace fs
