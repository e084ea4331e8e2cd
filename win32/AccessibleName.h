// What assistive technology hears for a control that has no text of its own to be named by. A screen reader
// asks a control for its object (WM_GETOBJECT) and reads its name from it; the system's own object names a
// list or an edit box by the label just before it in the Z-order, and here the labels come after every control
// (the tab order is the Z-order), so the lists and the New box would be heard as a bare "list" and "edit". The
// control's object becomes the system's own one with the name, the description and the rows' names given here.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct Spoken
{
    std::wstring name;        // empty: the system's own name (a label's or a button's text)
    std::wstring description; // empty: none
    // The text of row `row` (from 0) of a list whose rows the list box itself does not hold; null when it does.
    std::function<std::wstring(long row)> rowName;
    // The control's value now; null: the system's own (which Wine does not give for a drop-down).
    std::function<std::wstring()> value;
};

// Makes `control` speak as `spoken` says for as long as it lives.
void SpeakAs(HWND control, Spoken spoken);
