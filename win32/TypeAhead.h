// A character typed in a list moves it to the next row that begins with that character, as a list box of texts
// does by itself; the lists here hold no texts (LBS_NODATA), so the window answers their WM_CHARTOITEM with
// the row this gives.
#pragma once

#include <functional>
#include <string>

// The first row after `from` (-1: from the top), going round past the last, whose text begins with `typed` in
// either letter case; -1 when none does.
int RowTypedTo(wchar_t typed, int from, int count, const std::function<std::wstring(int row)>& rowText);
