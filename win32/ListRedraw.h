// How the owner-drawn lists change their rows on screen.
#pragma once

#include <windows.h>

// Runs `change` on the rows of the list box `list`, then has the whole list drawn again. A list box repaints
// a row that comes or goes only from that row down, and only where it is visible: one that comes or goes
// above the visible part moves every visible row while the old picture stays, and a click then finds another
// row than the one drawn there. Drawing is held off meanwhile, so a burst of changes is drawn once.
template <typename Change> void ChangeRows(HWND list, Change change)
{
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}
