// How the owner-drawn lists change their rows on screen.
#pragma once

#include <windows.h>

// Runs `change` on the rows of the list box `list`, then has the whole list drawn again. A list box repaints
// a row that comes or goes only from that row down, and only where it is visible: one that comes or goes
// above the visible part moves every visible row while the old picture stays, and a click then finds another
// row than the one drawn there. Drawing is held off meanwhile, so a burst of changes is drawn once.
// The list box moves its selection with the rows but can leave its caret (the focus rectangle, where the
// arrow keys move on from) on the old row number: it is put back on the selected row, the view kept.
template <typename Change> void ChangeRows(HWND list, Change change)
{
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    change();
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected >= 0 && SendMessageW(list, LB_GETCARETINDEX, 0, 0) != selected) {
        const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
        // A list of one selection takes the caret only with the selection (LB_SETCARETINDEX is refused).
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}
