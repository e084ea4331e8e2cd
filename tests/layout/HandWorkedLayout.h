// The window's layout worked out by hand, apart from the window's table: each box in twips and in pixels at
// 96 dpi (15 twips to the pixel), 144 dpi (10 twips to the pixel, halves rounded up), and, for the Windows
// window, which lays itself out again as it moves to a monitor of another resolution, 120 dpi (12 twips to
// the pixel) and 192 dpi (7.5 twips to the pixel); each font size with its character height in pixels, the start texts
// and states, and the tab order. The layout tests of both windows check the windows and the table against these
// figures, so a wrong figure in the table is caught even though both windows are built from it.
#pragma once

namespace handworked {

struct Box
{
    int left;
    int top;
    int width;
    int height;

    friend bool operator==(const Box&, const Box&) = default;
};

struct Control
{
    const char* name;
    Box twips;
    Box at96;
    Box at144;
    Box at120;
    Box at192;
    double points;
    const char* text; // null for the lists, which show what they read
    bool enabled;
};

// The frame's client area.
inline constexpr Box FrameTwips{108, 360, 4332, 4620};
inline constexpr Box FrameAt96{7, 24, 289, 308};
inline constexpr Box FrameAt144{11, 36, 433, 462};
inline constexpr Box FrameAt120{9, 30, 361, 385};
inline constexpr Box FrameAt192{14, 48, 578, 616};

// Three blanks between "new" and "Distance", one at the end.
inline constexpr const char* Instruction = "Highlight MDL file, enter new   Distance value, click SEND. ";

inline constexpr Control Controls[] = {
    {"Command2",
     {3120, 1560, 1095, 495},
     {208, 104, 73, 33},
     {312, 156, 110, 50},
     {260, 130, 91, 41},
     {416, 208, 146, 66},
     12,
     "SEND",
     true},
    {"Text1",
     {3120, 2640, 1092, 552},
     {208, 176, 73, 37},
     {312, 264, 109, 55},
     {260, 220, 91, 46},
     {416, 352, 146, 74},
     18,
     "",
     false},
    {"Drive1",
     {120, 840, 2772, 288},
     {8, 56, 185, 19},
     {12, 84, 277, 29},
     {10, 70, 231, 24},
     {16, 112, 370, 38},
     7.8,
     nullptr,
     true},
    {"Dir1",
     {120, 1320, 2772, 2400},
     {8, 88, 185, 160},
     {12, 132, 277, 240},
     {10, 110, 231, 200},
     {16, 176, 370, 320},
     7.8,
     nullptr,
     true},
    {"File1",
     {120, 3840, 2772, 624},
     {8, 256, 185, 42},
     {12, 384, 277, 62},
     {10, 320, 231, 52},
     {16, 512, 370, 83},
     7.8,
     nullptr,
     true},
    {"Command1",
     {3120, 840, 1095, 495},
     {208, 56, 73, 33},
     {312, 84, 110, 50},
     {260, 70, 91, 41},
     {416, 112, 146, 66},
     12,
     "EXIT",
     true},
    {"Label3",
     {600, 120, 3012, 492},
     {40, 8, 201, 33},
     {60, 12, 301, 49},
     {50, 10, 251, 41},
     {80, 16, 402, 66},
     9.6,
     Instruction,
     true},
    {"Label2",
     {3360, 2280, 612, 252},
     {224, 152, 41, 17},
     {336, 228, 61, 25},
     {280, 190, 51, 21},
     {448, 304, 82, 34},
     12,
     "New:",
     true},
    {"Label1",
     {3120, 3360, 972, 252},
     {208, 224, 65, 17},
     {312, 336, 97, 25},
     {260, 280, 81, 21},
     {416, 448, 130, 34},
     12,
     "Current:",
     true},
    {"Label4",
     {3120, 3720, 1092, 732},
     {208, 248, 73, 49},
     {312, 372, 109, 73},
     {260, 310, 91, 61},
     {416, 496, 146, 98},
     13.8,
     "",
     true},
};

// Character heights: points times the resolution by 72, rounded.
struct FontHeight
{
    double points;
    int at96;
    int at144;
    int at120;
    int at192;
};
inline constexpr FontHeight FontHeights[] = {
    {7.8, 10, 16, 13, 21}, {9.6, 13, 19, 16, 26}, {12, 16, 24, 20, 32}, {13.8, 18, 28, 23, 37}, {18, 24, 36, 30, 48}};

// The controls that take the focus, in the order Tab moves it; the labels come after them.
inline constexpr const char* TabOrder[] = {"Drive1", "Dir1", "File1", "Text1", "Command2", "Command1"};
inline constexpr const char* LabelsAfter[] = {"Label4", "Label1", "Label2", "Label3"};

} // namespace handworked
