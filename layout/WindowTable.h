// The window's table: the frame and its ten controls with their names, kinds, places in twips, fonts, start
// texts, colours, start states and tab order, written once without a toolkit. The Qt window and the Windows
// window both build themselves from it and both layout tests check it, so the two windows cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace layout {

// A box in twips, 1440 to the inch, measured from the top left of the frame's client area.
struct TwipsBox
{
    int left;
    int top;
    int width;
    int height;
};

struct Rgb
{
    int red;
    int green;
    int blue;
};

// Where a control's background comes from: the toolkit's own for that kind of control, the system's window
// colour (the colour a dialog's face has, whatever the frame's is), or a fixed colour of its own.
enum class BackgroundSource
{
    Toolkit,
    SystemWindow,
    Fixed
};

struct Background
{
    BackgroundSource source;
    Rgb colour{}; // when Fixed
};

struct Frame
{
    std::string_view name;
    std::string_view title;
    TwipsBox client; // the client area on the screen
    Rgb background;
    std::string_view face; // the one face of every control, at each control's own size
    double points;         // the frame's own size, which the lists show
    bool bold;
};

enum class ControlKind
{
    PushButton,
    TextBox,
    DriveList,
    DirList,
    FileList,
    Label
};

// Labels never take the focus: they sit at the end of the tab order only to complete it.
constexpr bool TakesFocus(ControlKind kind)
{
    return kind != ControlKind::Label;
}

struct Control
{
    std::string_view name;
    ControlKind kind;
    TwipsBox box;
    std::string_view text; // at start; the lists show what they read instead
    double points;
    Background background;
    bool enabled; // at start
    int tabIndex; // 0 is the first control the focus reaches
};

inline constexpr Rgb Grey{192, 192, 192};

inline constexpr Frame Window{
    "vespran", "VESPRAN - TAVO Model View Utility", {108, 360, 4332, 4620}, Grey, "MS Sans Serif", 7.8, true};

namespace detail {
inline constexpr Background Toolkit{BackgroundSource::Toolkit};
inline constexpr Background SystemWindow{BackgroundSource::SystemWindow};
inline constexpr Background OwnGrey{BackgroundSource::Fixed, Grey};
} // namespace detail

// Label3's text, blanks and all: three between "new" and "Distance", one at the end.
inline constexpr std::string_view Instruction = "Highlight MDL file, enter new   Distance value, click SEND. ";

// In creation order, which is the order the window keeps its children in.
inline constexpr std::array<Control, 10> Controls{{
    {"Command2", ControlKind::PushButton, {3120, 1560, 1095, 495}, "SEND", 12, detail::SystemWindow, true, 4},
    {"Text1", ControlKind::TextBox, {3120, 2640, 1092, 552}, "", 18, detail::Toolkit, false, 3},
    {"Drive1", ControlKind::DriveList, {120, 840, 2772, 288}, "", 7.8, detail::Toolkit, true, 0},
    {"Dir1", ControlKind::DirList, {120, 1320, 2772, 2400}, "", 7.8, detail::Toolkit, true, 1},
    {"File1", ControlKind::FileList, {120, 3840, 2772, 624}, "", 7.8, detail::Toolkit, true, 2},
    {"Command1", ControlKind::PushButton, {3120, 840, 1095, 495}, "EXIT", 12, detail::SystemWindow, true, 5},
    {"Label3", ControlKind::Label, {600, 120, 3012, 492}, Instruction, 9.6, detail::OwnGrey, true, 9},
    {"Label2", ControlKind::Label, {3360, 2280, 612, 252}, "New:", 12, detail::OwnGrey, true, 8},
    {"Label1", ControlKind::Label, {3120, 3360, 972, 252}, "Current:", 12, detail::OwnGrey, true, 7},
    {"Label4", ControlKind::Label, {3120, 3720, 1092, 732}, "", 13.8, detail::Toolkit, true, 6},
}};

inline constexpr const Control& Command2 = Controls[0];
inline constexpr const Control& Text1 = Controls[1];
inline constexpr const Control& Drive1 = Controls[2];
inline constexpr const Control& Dir1 = Controls[3];
inline constexpr const Control& File1 = Controls[4];
inline constexpr const Control& Command1 = Controls[5];
inline constexpr const Control& Label3 = Controls[6];
inline constexpr const Control& Label2 = Controls[7];
inline constexpr const Control& Label1 = Controls[8];
inline constexpr const Control& Label4 = Controls[9];

// The ten controls by tab index, first to last.
constexpr std::array<const Control*, 10> InTabOrder()
{
    std::array<const Control*, 10> order{};
    for (const Control& control : Controls)
        order[static_cast<std::size_t>(control.tabIndex)] = &control;
    return order;
}

// Every tab index from 0 to 9 once, or InTabOrder would leave a gap.
constexpr bool TabIndicesArePermutation()
{
    std::array<bool, 10> seen{};
    for (const Control& control : Controls) {
        if (control.tabIndex < 0 || control.tabIndex >= 10 || seen[static_cast<std::size_t>(control.tabIndex)])
            return false;
        seen[static_cast<std::size_t>(control.tabIndex)] = true;
    }
    return true;
}
static_assert(TabIndicesArePermutation());

// What assistive technology says for the controls whose own text says nothing. The New box has no name of its
// own: Label2, above it, names it.
namespace spoken {
inline constexpr std::string_view Drive1Name = "Drive";
// Where the platform names a drop-down by the item it shows, the description says what the list is for.
inline constexpr std::string_view Drive1Description = "Drive";
inline constexpr std::string_view Dir1Name = "Folder";
inline constexpr std::string_view File1Name = "MDL files";
// A name would hide the result's text, so the result label is only described.
inline constexpr std::string_view Label4Description = "Current Distance";
} // namespace spoken

} // namespace layout
