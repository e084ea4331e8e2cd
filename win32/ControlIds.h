// The control identifiers, which name the window's ten controls (GetDlgItem finds each by its name). None is
// IDOK or IDCANCEL: the dialog manager sends those for Enter and Escape, which must press no button.
#pragma once

namespace ControlId {

inline constexpr int Command2 = 1001; // SEND
inline constexpr int Text1 = 1002;    // the New box
inline constexpr int Drive1 = 1003;
inline constexpr int Dir1 = 1004;
inline constexpr int File1 = 1005;
inline constexpr int Command1 = 1006; // EXIT
inline constexpr int Label3 = 1007;   // the instruction
inline constexpr int Label2 = 1008;   // "New:"
inline constexpr int Label1 = 1009;   // "Current:"
inline constexpr int Label4 = 1010;   // the result

} // namespace ControlId

// The notification code that DirList sends its parent, in a WM_COMMAND like a control's own, whenever the
// open folder changes: its Change. Well clear of the list box's own codes.
inline constexpr unsigned short DirListChanged = 0x4000;
