#include "TypeAhead.h"

#include <windows.h>

int RowTypedTo(wchar_t typed, int from, int count, const std::function<std::wstring(int row)>& rowText)
{
    // With from 2 and count 4 the rows tried are 3, 0, 1, 2, so the current row comes last.
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        const std::wstring text = rowText(row);
        if (!text.empty() && CompareStringOrdinal(text.data(), 1, &typed, 1, TRUE) == CSTR_EQUAL)
            return row;
    }
    return -1;
}
