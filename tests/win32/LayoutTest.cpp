// The window's frame and every control's place, font, text, state, colours and tab order at 96, 120, 144 and
// 192 dpi, for a window made at that resolution and for one made at another that was then moved to a monitor of
// that resolution (WM_DPICHANGED): against the layout worked out by hand, and against the window's table, which
// the window is built from. And what a move to another resolution keeps.
#include "Desk.h"

#include "ControlIds.h"
#include "HandWorkedLayout.h"
#include "TwipsToPixels.h"
#include "WidePath.h"
#include "WindowTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace handworked {

// How GoogleTest shows a box it compares.
std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << box.left << ", " << box.top << " " << box.width << " x " << box.height;
}

} // namespace handworked

namespace {

using handworked::Box;

// The control identifier of the control `name`.
int IdOf(std::string_view name)
{
    struct Id
    {
        std::string_view name;
        int id;
    };
    constexpr Id ids[] = {{"Command2", ControlId::Command2}, {"Text1", ControlId::Text1},
                          {"Drive1", ControlId::Drive1},     {"Dir1", ControlId::Dir1},
                          {"File1", ControlId::File1},       {"Command1", ControlId::Command1},
                          {"Label3", ControlId::Label3},     {"Label2", ControlId::Label2},
                          {"Label1", ControlId::Label1},     {"Label4", ControlId::Label4}};
    for (const Id& id : ids)
        if (id.name == name)
            return id.id;
    ADD_FAILURE() << "no control " << name;
    return 0;
}

// The one of the figures worked out for 96, 120, 144 and 192 dpi that holds at `dpi`.
template <typename Figure>
Figure AtDpi(int dpi, const Figure& at96, const Figure& at120, const Figure& at144, const Figure& at192)
{
    if (dpi != 96 && dpi != 120 && dpi != 144 && dpi != 192)
        ADD_FAILURE() << "nothing worked out for " << dpi << " dpi";
    return dpi == 96 ? at96 : dpi == 120 ? at120 : dpi == 144 ? at144 : at192;
}

int HandWorkedPixels(double points, int dpi)
{
    for (const handworked::FontHeight& height : handworked::FontHeights)
        if (height.points == points)
            return AtDpi(dpi, height.at96, height.at120, height.at144, height.at192);
    ADD_FAILURE() << "no height worked out for " << points << " points";
    return 0;
}

Box HandWorkedBox(const handworked::Control& control, int dpi)
{
    return AtDpi(dpi, control.at96, control.at120, control.at144, control.at192);
}

Box HandWorkedFrame(int dpi)
{
    return AtDpi(dpi, handworked::FrameAt96, handworked::FrameAt120, handworked::FrameAt144, handworked::FrameAt192);
}

// The window's frame where the system would put it at `dpi`, as WM_DPICHANGED suggests it: around the
// client area of the table at that resolution.
RECT FrameAround(const Box& client)
{
    RECT frame{client.left, client.top, client.left + client.width, client.top + client.height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    return frame;
}

// Tells `window` that it is now on a monitor of `dpi`, as the system does, with the frame it suggests.
void MoveToDpi(HWND window, int dpi)
{
    RECT suggested = FrameAround(HandWorkedFrame(dpi));
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

std::wstring Wide(const char* text)
{
    return ::fs::WideFromPath(text);
}

const COLORREF Grey = RGB(192, 192, 192);

Box ChildBox(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Whether `control` stands in `box`. The closed drop-down is the one exception in height: the system keeps its
// field at least as tall as its font needs (Wine does, by 2 pixels at 96 and 144 dpi), so it is only never
// shorter than its box; NoTwoControlsOverlap keeps it clear of Dir1.
testing::AssertionResult StandsIn(HWND control, const Box& box)
{
    const Box actual = ChildBox(control);
    const bool dropDown = GetDlgCtrlID(control) == ControlId::Drive1;
    if (actual == box || (dropDown && actual.left == box.left && actual.top == box.top && actual.width == box.width &&
                          actual.height >= box.height))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << actual << " instead of " << box;
}

Box PixelBoxOf(const layout::TwipsBox& twips, int dpi)
{
    const layout::PixelBox box = layout::TwipsToPixels(dpi, dpi).box(twips);
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

std::wstring Text(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr);
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// What a static control is painted with, as its parent answers WM_CTLCOLORSTATIC (or, with `system`, as the
// system would answer it).
struct Painted
{
    COLORREF background; // behind the text
    COLORREF brush;      // the rest of the box
};

COLORREF BrushColour(HBRUSH brush, HDC dc)
{
    if (brush == static_cast<HBRUSH>(GetStockObject(DC_BRUSH)))
        return GetDCBrushColor(dc);
    LOGBRUSH logical{};
    GetObjectW(brush, sizeof logical, &logical);
    return logical.lbColor;
}

Painted PaintOf(HWND window, HWND label, bool system = false)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const auto wParam = reinterpret_cast<WPARAM>(dc);
    const auto lParam = reinterpret_cast<LPARAM>(label);
    const auto brush = reinterpret_cast<HBRUSH>(system ? DefWindowProcW(window, WM_CTLCOLORSTATIC, wParam, lParam)
                                                       : SendMessageW(window, WM_CTLCOLORSTATIC, wParam, lParam));
    const Painted painted{GetBkColor(dc), BrushColour(brush, dc)};
    DeleteDC(dc);
    return painted;
}

// A resolution the window is laid out at: made at it, or made at another and moved to it.
struct Resolution
{
    int dpi;
    int madeAt; // the same as dpi for a window made at it
};

// How GoogleTest shows a resolution in a test's name and output.
void PrintTo(const Resolution& resolution, std::ostream* out)
{
    *out << resolution.dpi << " dpi, made at " << resolution.madeAt;
}

// The window at the resolution of the test's parameter, created in a folder of its own.
class Layout : public testing::TestWithParam<Resolution>
{
protected:
    Layout()
        : window((SetCurrentDirectoryW(folder.path().c_str()), GetModuleHandleW(nullptr)),
                 ScreenDpi{GetParam().madeAt, GetParam().madeAt})
    {
        if (GetParam().madeAt != dpi())
            MoveToDpi(window.handle(), dpi());
    }

    int dpi() const { return GetParam().dpi; }
    HWND control(int id) const { return GetDlgItem(window.handle(), id); }

    TempFolder folder;
    MainWindow window;
};

TEST_P(Layout, Frame)
{
    // Worked out by hand: the client area's place and size in pixels.
    const Box expected = HandWorkedFrame(dpi());
    HWND frame = window.handle();
    RECT client{};
    GetClientRect(frame, &client);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ((Box{origin.x, origin.y, client.right, client.bottom}), expected);
    EXPECT_EQ((Box{origin.x, origin.y, client.right, client.bottom}), PixelBoxOf(layout::Window.client, dpi()));

    EXPECT_EQ(Text(frame), L"VESPRAN - TAVO Model View Utility");
    EXPECT_EQ(ClassOf(frame), L"vespran");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    for (const DWORD absent : {WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(style & absent, 0u) << std::hex << absent;

    LOGBRUSH background{};
    GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(frame, GCLP_HBRBACKGROUND)), sizeof background, &background);
    EXPECT_EQ(background.lbColor, Grey);
}

TEST_P(Layout, Controls)
{
    for (const handworked::Control& expected : handworked::Controls) {
        SCOPED_TRACE(expected.name);
        HWND item = control(IdOf(expected.name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(StandsIn(item, HandWorkedBox(expected, dpi())));
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(item, GWL_STYLE));
        EXPECT_NE(style & WS_VISIBLE, 0u);
        EXPECT_EQ(IsWindowEnabled(item) != FALSE, expected.enabled);

        const LOGFONTW font = FontOf(item);
        EXPECT_EQ(font.lfHeight, -HandWorkedPixels(expected.points, dpi()));
        EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Sans Serif");
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        EXPECT_FALSE(font.lfItalic);
        EXPECT_FALSE(font.lfUnderline);
        EXPECT_FALSE(font.lfStrikeOut);

        if (expected.text != nullptr) {
            EXPECT_EQ(Text(item), Wide(expected.text));
            EXPECT_EQ(Text(item).find(L'&'), std::wstring::npos) << "no access keys";
        }
    }
    for (const int id : {ControlId::Command1, ControlId::Command2})
        EXPECT_EQ(GetWindowLongPtrW(control(id), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "never a default button";
    for (const int id : {ControlId::Label1, ControlId::Label2, ControlId::Label3, ControlId::Label4})
        EXPECT_NE(GetWindowLongPtrW(control(id), GWL_STYLE) & SS_NOPREFIX, 0) << "no access keys";
}

// The table against the layout worked out here, and every row of it as the window shows it: a wrong figure
// in the table fails the first, a window that takes a figure from anywhere but the table the second.
TEST_P(Layout, ControlsFollowTheTable)
{
    EXPECT_EQ((Box{layout::Window.client.left, layout::Window.client.top, layout::Window.client.width,
                   layout::Window.client.height}),
              handworked::FrameTwips);
    for (const handworked::Control& expected : handworked::Controls) {
        SCOPED_TRACE(expected.name);
        const layout::Control* row = nullptr;
        for (const layout::Control& candidate : layout::Controls)
            if (candidate.name == expected.name)
                row = &candidate;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ((Box{row->box.left, row->box.top, row->box.width, row->box.height}), expected.twips);
        EXPECT_EQ(row->points, expected.points);
        EXPECT_EQ(row->enabled, expected.enabled);
        if (expected.text != nullptr) {
            EXPECT_EQ(row->text, expected.text);
        }
    }

    const wchar_t* const classes[] = {L"Button", L"Edit", L"ComboBox", L"ListBox", L"ListBox", L"Static"};
    for (const layout::Control& row : layout::Controls) {
        SCOPED_TRACE(std::string(row.name));
        HWND item = control(IdOf(row.name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(StandsIn(item, PixelBoxOf(row.box, dpi())));
        EXPECT_EQ(FontOf(item).lfHeight, -static_cast<int>(std::lround(row.points * dpi() / 72.0)));
        EXPECT_EQ(std::wstring(FontOf(item).lfFaceName), ::fs::WideFromPath(layout::Window.face));
        EXPECT_EQ(FontOf(item).lfWeight, layout::Window.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(IsWindowEnabled(item) != FALSE, row.enabled);
        EXPECT_EQ((GetWindowLongPtrW(item, GWL_STYLE) & WS_TABSTOP) != 0, layout::TakesFocus(row.kind));
        EXPECT_EQ(ClassOf(item), classes[static_cast<int>(row.kind)]);
        const bool showsItsText = row.kind == layout::ControlKind::PushButton ||
                                  row.kind == layout::ControlKind::TextBox || row.kind == layout::ControlKind::Label;
        if (showsItsText) {
            EXPECT_EQ(Text(item), ::fs::WideFromPath(row.text));
        }
        if (row.kind == layout::ControlKind::Label && row.background.source == layout::BackgroundSource::Fixed) {
            const layout::Rgb& rgb = row.background.colour;
            EXPECT_EQ(PaintOf(window.handle(), item).background, RGB(rgb.red, rgb.green, rgb.blue));
        }
    }
}

TEST_P(Layout, Colours)
{
    // The three labels that carry texts of their own are grey, behind the text and around it.
    for (const int id : {ControlId::Label1, ControlId::Label2, ControlId::Label3}) {
        const Painted painted = PaintOf(window.handle(), control(id));
        EXPECT_EQ(painted.background, Grey) << id;
        EXPECT_EQ(painted.brush, Grey) << id;
    }
    // The result label keeps the system's colours.
    const Painted label4 = PaintOf(window.handle(), control(ControlId::Label4));
    const Painted system = PaintOf(window.handle(), control(ControlId::Label4), true);
    EXPECT_EQ(label4.background, system.background);
    EXPECT_EQ(label4.brush, system.brush);
}

// The children's order, which is the tab order: the six controls that take the focus first, the labels after.
TEST_P(Layout, ZOrder)
{
    std::vector<int> expected;
    for (const char* name : handworked::TabOrder)
        expected.push_back(IdOf(name));
    for (const char* name : handworked::LabelsAfter)
        expected.push_back(IdOf(name));
    std::vector<int> order;
    for (HWND child = GetWindow(window.handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(GetDlgCtrlID(child));
    EXPECT_EQ(order, expected);

    std::vector<int> fromTable;
    for (const layout::Control* row : layout::InTabOrder())
        fromTable.push_back(IdOf(row->name));
    EXPECT_EQ(fromTable, expected);
}

// Tab from Drive1 round to Drive1 again, as the dialog manager takes it: the New box passed over while it is
// disabled, and reached after File1 once it is enabled.
TEST_P(Layout, TabOrder)
{
    const auto walk = [&] {
        std::vector<int> visited;
        HWND from = control(ControlId::Drive1);
        for (int step = 0; step < 7; ++step) {
            from = GetNextDlgTabItem(window.handle(), from, FALSE);
            visited.push_back(GetDlgCtrlID(from));
            if (from == control(ControlId::Drive1))
                break;
        }
        return visited;
    };
    window.show(SW_SHOWNORMAL);
    EXPECT_EQ(walk(), (std::vector<int>{ControlId::Dir1, ControlId::File1, ControlId::Command2, ControlId::Command1,
                                        ControlId::Drive1}));
    EnableWindow(control(ControlId::Text1), TRUE);
    EXPECT_EQ(walk(), (std::vector<int>{ControlId::Dir1, ControlId::File1, ControlId::Text1, ControlId::Command2,
                                        ControlId::Command1, ControlId::Drive1}));
}

TEST_P(Layout, NoTwoControlsOverlap)
{
    RECT client{};
    GetClientRect(window.handle(), &client);
    std::vector<std::pair<int, RECT>> boxes;
    for (const handworked::Control& expected : handworked::Controls) {
        const Box box = ChildBox(control(IdOf(expected.name)));
        boxes.emplace_back(IdOf(expected.name), RECT{box.left, box.top, box.left + box.width, box.top + box.height});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        RECT inside{};
        IntersectRect(&inside, &boxes[i].second, &client);
        EXPECT_TRUE(EqualRect(&inside, &boxes[i].second)) << boxes[i].first;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            RECT shared{};
            EXPECT_FALSE(IntersectRect(&shared, &boxes[i].second, &boxes[j].second))
                << boxes[i].first << " and " << boxes[j].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, Layout,
                         testing::Values(Resolution{96, 96}, Resolution{120, 120}, Resolution{144, 144},
                                         Resolution{192, 192}, Resolution{120, 96}, Resolution{144, 96},
                                         Resolution{192, 96}, Resolution{96, 192}),
                         [](const testing::TestParamInfo<Resolution>& info) {
                             const std::string at = "At" + std::to_string(info.param.dpi) + "dpi";
                             if (info.param.madeAt == info.param.dpi)
                                 return at;
                             return at + "MovedFrom" + std::to_string(info.param.madeAt);
                         });

// Everything of the layout one can read off a window: its client area, and each control's box and font size,
// the lists' row heights, the drop-down's field and row heights, and the size Label4's text is drawn at.
struct Measured
{
    Box client;
    std::vector<Box> boxes;
    std::vector<LONG> fontHeights;
    std::vector<LRESULT> rowHeights;
    double label4Points;

    friend bool operator==(const Measured&, const Measured&) = default;
};

Measured Measure(const Desk& desk)
{
    Measured measured{};
    RECT client{};
    GetClientRect(desk.window.handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(desk.window.handle(), &origin);
    measured.client = {origin.x, origin.y, client.right, client.bottom};
    for (const handworked::Control& row : handworked::Controls) {
        HWND item = desk.control(IdOf(row.name));
        measured.boxes.push_back(ChildBox(item));
        measured.fontHeights.push_back(FontOf(item).lfHeight);
    }
    for (const int id : {ControlId::Dir1, ControlId::File1})
        measured.rowHeights.push_back(SendMessageW(desk.control(id), LB_GETITEMHEIGHT, 0, 0));
    for (const WPARAM part : {static_cast<WPARAM>(-1), WPARAM{0}})
        measured.rowHeights.push_back(SendMessageW(desk.control(ControlId::Drive1), CB_GETITEMHEIGHT, part, 0));
    measured.label4Points = desk.window.label4Points();
    return measured;
}

// What the window shows, as the screen has it: the client area's pixels with the window on top.
std::vector<COLORREF> Pixels(const Desk& desk)
{
    HWND window = desk.window.handle();
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const_cast<Desk&>(desk).pump();
    RECT client{};
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// A window moved from 96 to 144 dpi is the window made at 144 dpi, measure for measure and pixel for pixel, with
// the file still selected, the New box's text kept and Label4 still showing the Distance, fitted to its box
// at the new size.
TEST(DpiChange, From96To144LeavesExactlyTheLayoutMadeAt144)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 5000);
    folder.model(L"b.mdl", 12, 2147483647);
    folder.model(L"sub\\c.mdl", 12, 1);
    const auto prepare = [](Desk& desk) {
        EXPECT_TRUE(desk.click(L"b.mdl"));
        desk.type(L"-8");
        desk.pump();
    };
    Desk made(folder.path(), ScreenDpi{144, 144});
    prepare(made);
    const Measured expected = Measure(made);
    const std::vector<COLORREF> shown = Pixels(made);

    Desk moved(folder.path(), ScreenDpi{96, 96});
    prepare(moved);
    MoveToDpi(moved.window.handle(), 144);
    moved.pump();

    EXPECT_EQ(moved.window.file1().fileName(), "b.mdl");
    EXPECT_EQ(moved.text1(), L"-8");
    EXPECT_EQ(moved.label4(), L"2147483647");
    EXPECT_TRUE(moved.text1Enabled());
    EXPECT_EQ(Measure(moved), expected);
    // The largest Distance does not fit Label4 at its own size: the moved window fitted it again, as the one
    // made at 144 dpi did (Measured).
    EXPECT_LT(expected.label4Points, layout::Label4.points);
    ShowWindow(made.window.handle(), SW_HIDE);
    EXPECT_TRUE(Pixels(moved) == shown) << "the moved window is drawn otherwise than the one made at 144 dpi";
}

} // namespace
