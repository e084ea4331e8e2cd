// What File1 and Dir1 of the real Windows window show on screen while the open folder changes, read back from
// the window's own pixels: after rows come or go above, within and below the visible part of a list, after a
// burst and after the folder is read again, every row's place shows the row that a click there finds, drawn
// as the list draws that row (highlighted, and with the focus rectangle while the list has the focus, when it
// is the selected one; blank past the last row), and a click on the row drawn with a name takes that name.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Names = std::vector<std::wstring>;
using Pixels = std::vector<std::uint32_t>;

// A memory DC over a 32-bit top-down bitmap of its own.
class Canvas
{
public:
    Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)), width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // The colours of the top `rows` lines, without the byte the screen leaves undefined.
    Pixels pixels(int rows) const
    {
        GdiFlush();
        Pixels colours(bits_, bits_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows));
        for (std::uint32_t& colour : colours)
            colour &= 0x00FFFFFF;
        return colours;
    }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_;
    int height_;
};

// One place of a row in a list's client area, and the row a click there finds (-1: past the last row).
struct Place
{
    RECT box;
    int row;
};

int RowHeight(HWND list)
{
    return static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
}

std::vector<Place> Places(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    const int height = RowHeight(list);
    std::vector<Place> places;
    for (int top = 0; top < client.bottom; top += height) {
        // The last place may be cut off by the list's bottom edge: a click finds what is in its visible part.
        const RECT box{0, top, client.right, std::min<LONG>(top + height, client.bottom)};
        const auto found = static_cast<DWORD>(
            SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(box.right / 2, (box.top + box.bottom) / 2)));
        places.push_back({box, HIWORD(found) == 0 ? static_cast<int>(LOWORD(found)) : -1});
    }
    return places;
}

// What the screen holds at `box` of the list's client area now.
Pixels OnScreen(HWND list, const RECT& box)
{
    Canvas canvas(box.right - box.left, box.bottom - box.top);
    HDC screen = GetDC(list);
    BitBlt(canvas.dc(), 0, 0, box.right - box.left, box.bottom - box.top, screen, box.left, box.top, SRCCOPY);
    ReleaseDC(list, screen);
    return canvas.pixels(box.bottom - box.top);
}

// The pixels the list puts at `box` for `row` in `state` (ODS_SELECTED, ODS_FOCUS): the window's own drawing of
// that row, in the list's font, as the list asks for it; the list's background for -1.
Pixels Drawn(HWND list, int row, UINT state, const RECT& box)
{
    const int width = box.right - box.left;
    const int height = RowHeight(list);
    Canvas canvas(width, height);
    RECT whole{0, 0, width, height};
    if (row < 0) {
        FillRect(canvas.dc(), &whole, GetSysColorBrush(COLOR_WINDOW));
    } else {
        SelectObject(canvas.dc(), reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        DRAWITEMSTRUCT item{ODT_LISTBOX,
                            static_cast<UINT>(GetDlgCtrlID(list)),
                            static_cast<UINT>(row),
                            ODA_DRAWENTIRE,
                            state,
                            list,
                            canvas.dc(),
                            whole,
                            0};
        SendMessageW(GetParent(list), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    return canvas.pixels(box.bottom - box.top);
}

// The state `row` is to be drawn in now: selected when it is the selected row, and with the focus rectangle
// while the list has the focus and the row is the selected one, or where the caret is when none is selected.
UINT StateOf(HWND list, int row)
{
    const auto selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    const auto focused = selected >= 0 ? selected : static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    UINT state = 0;
    if (row >= 0 && row == selected)
        state |= ODS_SELECTED;
    if (row >= 0 && GetFocus() == list && row == focused)
        state |= ODS_FOCUS;
    return state;
}

// What a place that shows no row of the list as it draws that row now holds instead, for the message.
std::wstring Describe(HWND list, const Place& place, const std::function<std::wstring(int)>& rowText)
{
    const Pixels shown = OnScreen(list, place.box);
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = -1; row < count; ++row)
        for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS),
                           static_cast<UINT>(ODS_FOCUS)})
            if (Drawn(list, row, state, place.box) == shown)
                return row < 0 ? L"nothing" : L"\"" + rowText(row) + L"\" in state " + std::to_wstring(state);
    return L"a picture of no row";
}

// What waits to be painted is painted, as it would be once the window's thread is idle.
void Paint(Desk& desk, HWND list)
{
    desk.pump();
    UpdateWindow(list);
}

// Where the screen differs from the rows a click finds: empty when every place of the list shows its row as
// the list draws it, with the highlight where the selection is.
std::string WrongPicture(Desk& desk, HWND list, const std::function<std::wstring(int)>& rowText)
{
    Paint(desk, list);
    std::string wrong;
    const std::vector<Place> places = Places(list);
    for (std::size_t at = 0; at < places.size(); ++at) {
        const Place& place = places[at];
        if (OnScreen(list, place.box) == Drawn(list, place.row, StateOf(list, place.row), place.box))
            continue;
        const std::wstring expected = place.row < 0 ? L"nothing" : L"\"" + rowText(place.row) + L"\"";
        const std::wstring shows = Describe(list, place, rowText);
        wrong += "place " + std::to_string(at) + " shows " + std::string(shows.begin(), shows.end()) +
                 " where a click finds " + std::string(expected.begin(), expected.end()) + "\n";
    }
    return wrong;
}

// The place where the list shows the row of `name`, as it draws that row now: a row the user may click.
std::optional<POINT> PlaceShowing(Desk& desk, HWND list, const std::wstring& name,
                                  const std::function<std::wstring(int)>& rowText)
{
    Paint(desk, list);
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    int row = 0;
    while (row < count && rowText(row) != name)
        ++row;
    if (row == count)
        return std::nullopt;
    for (const Place& place : Places(list))
        if (OnScreen(list, place.box) == Drawn(list, row, StateOf(list, row), place.box))
            return POINT{(place.box.left + place.box.right) / 2, (place.box.top + place.box.bottom) / 2};
    return std::nullopt;
}

// The rows a click finds at the list's places, for a message.
std::string RowsInView(HWND list, const std::function<std::wstring(int)>& rowText)
{
    std::string rows;
    for (const Place& place : Places(list)) {
        const std::wstring text = place.row < 0 ? L"-" : rowText(place.row);
        rows += std::string(text.begin(), text.end()) + " ";
    }
    return rows;
}

void Mouse(Desk& desk, HWND list, UINT message, WPARAM keys, POINT at)
{
    SendMessageW(list, message, keys, MAKELPARAM(at.x, at.y));
    desk.pump();
}

// The names of the entries of `folder` that `keep` takes, in the lists' order (every name here is lower case).
Names Listed(const stdfs::path& folder, const std::function<bool(const stdfs::directory_entry&)>& keep)
{
    Names names;
    for (const auto& entry : stdfs::directory_iterator(folder))
        if (keep(entry))
            names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// Models of Distance 1 and 4268 bytes: `name`, or `count` of them named `prefix`, 10000 on and `suffix`.
void MakeModel(const TempFolder& folder, const std::wstring& name)
{
    folder.model(name, 12, 1, 4268);
}

void MakeModels(const TempFolder& folder, const wchar_t* prefix, int count, const wchar_t* suffix = L"")
{
    for (int i = 0; i < count; ++i)
        MakeModel(folder, prefix + std::to_wstring(10000 + i) + suffix + L".mdl");
}

void MakeFolders(const TempFolder& folder, const wchar_t* prefix, int count, const wchar_t* suffix = L"")
{
    for (int i = 0; i < count; ++i)
        stdfs::create_directory(folder.at(prefix + std::to_wstring(10000 + i) + suffix));
}

// Each case changes the open folder while the list shows a part of it, names the entry highlighted after it
// (empty: the open folder) and the entry to click then: one the list still shows where the rows before it
// came or went.
struct Case
{
    const char* name;
    void (*change)(const TempFolder& folder);
    const wchar_t* highlighted;
    const wchar_t* click;
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

// --- File1: ten models b.mdl, d.mdl … t.mdl (Distance 400 on), l.mdl clicked and scrolled to the top -------------

const wchar_t* const Models[] = {L"b", L"d", L"f", L"h", L"j", L"l", L"n", L"p", L"r", L"t"};

int DistanceOf(const std::wstring& name)
{
    for (int i = 0; i < 10; ++i)
        if (name == std::wstring(Models[i]) + L".mdl")
            return 400 + i;
    return 1;
}

// Past the 64 KiB the directory watch holds, so that it loses count and the folder is read again; the names
// differ where a row cut short at the list's edge still shows them.
constexpr int ReadAgain = 2000;
constexpr const wchar_t* ReadAgainSuffix = L"-read-again";

const Case File1Cases[] = {
    {"MadeAboveTheView", [](const TempFolder& f) { MakeModel(f, L"a.mdl"); }, L"l.mdl", L"n.mdl"},
    {"RemovedAboveTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"b.mdl")); }, L"l.mdl", L"n.mdl"},
    {"MadeWithinTheView", [](const TempFolder& f) { MakeModel(f, L"m.mdl"); }, L"l.mdl", L"n.mdl"},
    {"RemovedWithinTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"n.mdl")); }, L"l.mdl", L"p.mdl"},
    {"MadeBelowTheView", [](const TempFolder& f) { MakeModel(f, L"u.mdl"); }, L"l.mdl", L"n.mdl"},
    {"RemovedBelowTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"t.mdl")); }, L"l.mdl", L"n.mdl"},
    {"BurstAboveTheView", [](const TempFolder& f) { MakeModels(f, L"a", 300); }, L"l.mdl", L"a10006.mdl"},
    {"BurstAroundTheView",
     [](const TempFolder& f) {
         MakeModels(f, L"c", 100);
         MakeModels(f, L"m", 100);
         MakeModels(f, L"s", 100);
         stdfs::remove(f.at(L"d.mdl"));
     },
     L"l.mdl", L"c10005.mdl"},
    {"ReadAgain", [](const TempFolder& f) { MakeModels(f, L"a", ReadAgain, ReadAgainSuffix); }, L"l.mdl",
     L"a10006-read-again.mdl"},
};

class File1Drawing : public testing::TestWithParam<Case>
{
};

TEST_P(File1Drawing, EachPlaceShowsTheRowAClickThereSelects)
{
    TempFolder folder;
    for (int i = 0; i < 10; ++i)
        folder.model(std::wstring(Models[i]) + L".mdl", 12, 400 + i);
    Desk desk(folder.path());
    HWND list = desk.control(ControlId::File1);
    const auto rowText = [&desk](int row) { return desk.window.file1().rowText(row); };
    ASSERT_TRUE(desk.click(L"l.mdl"));
    SendMessageW(list, LB_SETTOPINDEX, 5, 0);
    ASSERT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5) << "the list shows too many rows to scroll l.mdl to the top";
    ASSERT_EQ(desk.label4(), L"405");
    ASSERT_EQ(WrongPicture(desk, list, rowText), "");

    GetParam().change(folder);
    const Names expected = Listed(folder.path(), [](const auto& entry) { return entry.path().extension() == ".mdl"; });
    ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names() == expected; }, 30000))
        << desk.file1Names().size() << " files shown of " << expected.size();
    EXPECT_EQ(rowText(static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0))), GetParam().highlighted);
    EXPECT_EQ(WrongPicture(desk, list, rowText), "");

    // The row drawn with the name is the file a click there shows and SEND writes.
    const std::wstring target = GetParam().click;
    const auto at = PlaceShowing(desk, list, target, rowText);
    ASSERT_TRUE(at.has_value()) << "no place shows the row of the file to click; in view: "
                                << RowsInView(list, rowText);
    Mouse(desk, list, WM_LBUTTONDOWN, MK_LBUTTON, *at);
    Mouse(desk, list, WM_LBUTTONUP, 0, *at);
    EXPECT_EQ(desk.modelPath(), folder.at(target).wstring());
    EXPECT_EQ(desk.label4(), std::to_wstring(DistanceOf(target)));
    EXPECT_EQ(WrongPicture(desk, list, rowText), "");
    desk.type(L"77");
    desk.send();
    EXPECT_EQ(desk.label4(), L" 77");
    for (const std::wstring& name : expected)
        EXPECT_EQ(WrongBytes(folder.at(name), 12, name == target ? 77 : DistanceOf(name),
                             DistanceOf(name) == 1 ? 4268 : 8192),
                  "")
            << std::string(name.begin(), name.end());
}

INSTANTIATE_TEST_SUITE_P(Changes, File1Drawing, testing::ValuesIn(File1Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// --- Dir1: forty subfolders d10 … d49, scrolled so that d25 is the top row, d26 highlighted --------------------

const Case Dir1Cases[] = {
    {"MadeAboveTheView", [](const TempFolder& f) { stdfs::create_directory(f.at(L"a-new")); }, L"d26", L"d25"},
    {"RemovedAboveTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"d12")); }, L"d26", L"d27"},
    {"MadeWithinTheView", [](const TempFolder& f) { stdfs::create_directory(f.at(L"d25a")); }, L"d26", L"d25"},
    {"RemovedWithinTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"d27")); }, L"d26", L"d25"},
    // The highlight goes to the open folder, which the list scrolls to.
    {"HighlightedRemoved", [](const TempFolder& f) { stdfs::remove(f.at(L"d26")); }, L"", L"d11"},
    {"MadeBelowTheView", [](const TempFolder& f) { stdfs::create_directory(f.at(L"z-new")); }, L"d26", L"d25"},
    {"RemovedBelowTheView", [](const TempFolder& f) { stdfs::remove(f.at(L"d49")); }, L"d26", L"d25"},
    {"BurstAroundTheView",
     [](const TempFolder& f) {
         MakeFolders(f, L"c", 100);
         MakeFolders(f, L"d25-", 100);
         MakeFolders(f, L"e", 100);
     },
     L"d26", L"c10017"},
    {"ReadAgain", [](const TempFolder& f) { MakeFolders(f, L"a", ReadAgain, ReadAgainSuffix); }, L"d26",
     L"a10017-read-again"},
};

class Dir1Drawing : public testing::TestWithParam<Case>
{
};

TEST_P(Dir1Drawing, EachPlaceShowsTheRowAClickThereFinds)
{
    TempFolder folder;
    for (int i = 10; i < 50; ++i)
        stdfs::create_directory(folder.at(L"d" + std::to_wstring(i)));
    Desk desk(folder.path());
    HWND list = desk.control(ControlId::Dir1);
    const auto rowText = [&desk](int row) { return desk.dir1Text(row); };
    const auto open = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    const auto subfolders = [&] {
        Names rows;
        for (auto row = open + 1; row < SendMessageW(list, LB_GETCOUNT, 0, 0); ++row)
            rows.push_back(rowText(static_cast<int>(row)));
        return rows;
    };
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(open + 16), 0);
    ASSERT_EQ(rowText(static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0))), L"d25");
    const auto d26 = PlaceShowing(desk, list, L"d26", rowText);
    ASSERT_TRUE(d26.has_value());
    Mouse(desk, list, WM_LBUTTONDOWN, MK_LBUTTON, *d26);
    Mouse(desk, list, WM_LBUTTONUP, 0, *d26);
    ASSERT_EQ(rowText(static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0))), L"d26");
    ASSERT_EQ(WrongPicture(desk, list, rowText), "");

    GetParam().change(folder);
    const Names expected = Listed(folder.path(), [](const auto& entry) { return entry.is_directory(); });
    ASSERT_TRUE(desk.waitFor([&] { return subfolders() == expected; }, 30000))
        << subfolders().size() << " subfolders shown of " << expected.size();
    // The highlight stays on its folder.
    const std::wstring highlighted = *GetParam().highlighted != 0 ? GetParam().highlighted : rowText(open);
    EXPECT_EQ(rowText(static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0))), highlighted);
    EXPECT_EQ(WrongPicture(desk, list, rowText), "");

    // A double-click on the row drawn with the name opens that folder.
    const std::wstring target = GetParam().click;
    const auto at = PlaceShowing(desk, list, target, rowText);
    ASSERT_TRUE(at.has_value()) << "no place shows the row of the folder to open; in view: "
                                << RowsInView(list, rowText);
    Mouse(desk, list, WM_LBUTTONDOWN, MK_LBUTTON, *at);
    Mouse(desk, list, WM_LBUTTONUP, 0, *at);
    Mouse(desk, list, WM_LBUTTONDBLCLK, MK_LBUTTON, *at);
    Mouse(desk, list, WM_LBUTTONUP, 0, *at);
    EXPECT_EQ(desk.window.dir1().path(), folder.at(target).wstring());
}

INSTANTIATE_TEST_SUITE_P(Changes, Dir1Drawing, testing::ValuesIn(Dir1Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
