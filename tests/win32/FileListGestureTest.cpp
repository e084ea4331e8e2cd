// File1 of the Windows window under mouse gestures that move its highlight other than by a plain click: a
// drag to its bottom edge, where the list box scrolls by itself while the pointer is held there, a drag past
// its last entry, and a Ctrl+click on the highlighted entry. The list box's own mouse messages drive it, so
// its own tracking decides; after each gesture the highlighted entry must be the file shown and the one SEND
// writes.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Models = 10;

std::wstring ModelName(int i)
{
    return L"m0" + std::to_wstring(i) + L".mdl";
}

bool MakeModels(const TempFolder& folder)
{
    for (int i = 0; i < Models; ++i)
        folder.model(ModelName(i), 12, 1000 + i);
    return true;
}

class File1Gesture : public testing::Test
{
protected:
    HWND list() const { return desk_.control(ControlId::File1); }

    POINT centreOf(int row) const
    {
        RECT item{};
        SendMessageW(list(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    }

    // One mouse message to the list box at `point` of its client area, as the system sends it.
    void mouse(UINT message, WPARAM keys, POINT point)
    {
        SendMessageW(list(), message, keys, MAKELPARAM(point.x, point.y));
        desk_.pump();
    }

    // Lets the list box's timers run, as they do while the pointer is held still.
    void hold(DWORD milliseconds)
    {
        const DWORD until = GetTickCount() + milliseconds;
        while (GetTickCount() < until) {
            desk_.pump();
            Sleep(10);
        }
    }

    // The highlighted entry is the file that Label4 shows and that SEND writes, and no other file changes.
    void expectHighlightIsInspected()
    {
        const auto row = SendMessageW(list(), LB_GETCURSEL, 0, 0);
        ASSERT_NE(row, LB_ERR) << "no entry is highlighted";
        const std::wstring name = desk_.file1Names().at(static_cast<std::size_t>(row));
        const int number = std::stoi(name.substr(1, 2));
        EXPECT_EQ(desk_.label4(), std::to_wstring(1000 + number));
        EXPECT_EQ(desk_.modelPath(), (folder_.path() / name).wstring());
        EXPECT_TRUE(desk_.text1Enabled());

        desk_.type(L"42");
        desk_.send();
        EXPECT_EQ(desk_.label4(), L" 42");
        for (int i = 0; i < Models; ++i)
            EXPECT_EQ(WrongBytes(folder_.at(ModelName(i)), 12, i == number ? 42 : 1000 + i), "") << i;
    }

    TempFolder folder_;
    const bool made_ = MakeModels(folder_); // before the window lists the folder
    Desk desk_{folder_.path()};
};

TEST_F(File1Gesture, DragToTheBottomEdge)
{
    ASSERT_TRUE(desk_.click(ModelName(0)));
    RECT client{};
    GetClientRect(list(), &client);
    const POINT start = centreOf(0);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, start);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, {start.x, client.bottom - 1});
    mouse(WM_MOUSEMOVE, MK_LBUTTON, {start.x, client.bottom + 4});
    hold(500);
    mouse(WM_LBUTTONUP, 0, {start.x, client.bottom + 4});

    EXPECT_GT(SendMessageW(list(), LB_GETCURSEL, 0, 0), 0) << "the drag moved no highlight";
    expectHighlightIsInspected();
}

TEST_F(File1Gesture, DragPastTheLastEntry)
{
    ASSERT_TRUE(desk_.click(ModelName(Models - 1)));
    SendMessageW(list(), LB_SETTOPINDEX, Models - 1, 0);
    RECT client{};
    GetClientRect(list(), &client);
    const POINT last = centreOf(Models - 1);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, last);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, {last.x, client.bottom + 6});
    hold(300);
    mouse(WM_LBUTTONUP, 0, {last.x, client.bottom + 6});

    expectHighlightIsInspected();
}

TEST_F(File1Gesture, CtrlClickOnTheHighlightedEntry)
{
    ASSERT_TRUE(desk_.click(ModelName(2)));
    const POINT on = centreOf(2);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, on);
    mouse(WM_LBUTTONUP, MK_CONTROL, on);

    EXPECT_EQ(SendMessageW(list(), LB_GETCURSEL, 0, 0), 2);
    expectHighlightIsInspected();
}

} // namespace
