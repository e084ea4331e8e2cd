// The window's keyboard through the program's own message loop: the tab order both ways, the disabled New
// box passed over, labels never focused, Enter and Escape pressing no button, Space pressing the focused
// one, a letter moving a list to its next row, and the whole job done with the keyboard alone.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct TabRow
{
    const char* name;
    int start;
    bool newBoxEnabled;
    bool backwards;
    std::vector<std::string> visited;
};

// Tests are listed by the row's name, not its bytes.
void PrintTo(const TabRow& row, std::ostream* out)
{
    *out << row.name;
}

class TabOrder : public testing::TestWithParam<TabRow>
{
};

// Forward from Drive1 the focus passes Dir1, whose GotFocus disables the New box, so the walk with the box
// enabled starts from File1, where the box is reached next.
const TabRow TabRows[] = {
    {"TabNewBoxDisabled", ControlId::Drive1, false, false, {"Dir1", "File1", "Command2", "Command1", "Drive1", "Dir1"}},
    {"ShiftTabNewBoxDisabled",
     ControlId::Drive1,
     false,
     true,
     {"Command1", "Command2", "File1", "Dir1", "Drive1", "Command1"}},
    {"TabNewBoxEnabled", ControlId::File1, true, false, {"Text1", "Command2", "Command1", "Drive1", "Dir1", "File1"}},
    {"ShiftTabNewBoxEnabled",
     ControlId::Drive1,
     true,
     true,
     {"Command1", "Command2", "Text1", "File1", "Dir1", "Drive1"}},
};

TEST_P(TabOrder, VisitsTheControlsInOrder)
{
    const TabRow& row = GetParam();
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    Desk desk(folder.path());
    SetFocus(desk.control(row.start));
    EnableWindow(desk.control(ControlId::Text1), row.newBoxEnabled);
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < row.visited.size(); ++i) {
        desk.key(VK_TAB, row.backwards);
        visited.push_back(desk.focusName());
    }
    EXPECT_EQ(visited, row.visited);
}

INSTANTIATE_TEST_SUITE_P(Table, TabOrder, testing::ValuesIn(TabRows),
                         [](const testing::TestParamInfo<TabRow>& info) { return info.param.name; });

TEST(Keyboard, FocusStartsOnDrive1)
{
    TempFolder folder;
    Desk desk(folder.path());
    EXPECT_EQ(desk.focusName(), "Drive1");
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_FALSE(desk.text1Enabled());
}

struct KeyRow
{
    const char* name;
    int focus;
    WPARAM key;
};

void PrintTo(const KeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class EnterAndEscape : public testing::TestWithParam<KeyRow>
{
};

const KeyRow KeyRows[] = {
    {"EnterInDrive1", ControlId::Drive1, VK_RETURN}, {"EscapeInDrive1", ControlId::Drive1, VK_ESCAPE},
    {"EnterInDir1", ControlId::Dir1, VK_RETURN},     {"EscapeInDir1", ControlId::Dir1, VK_ESCAPE},
    {"EnterInFile1", ControlId::File1, VK_RETURN},   {"EscapeInFile1", ControlId::File1, VK_ESCAPE},
    {"EnterInText1", ControlId::Text1, VK_RETURN},   {"EscapeInText1", ControlId::Text1, VK_ESCAPE},
};

// Neither button is pressed: SEND would show "Not sent", EXIT would end the window.
TEST_P(EnterAndEscape, PressNoButton)
{
    const KeyRow& row = GetParam();
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    Desk desk(folder.path());
    EnableWindow(desk.control(ControlId::Text1), TRUE);
    SetFocus(desk.control(row.focus));
    desk.key(row.key);
    ASSERT_NE(desk.window.handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(desk.window.handle()));
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_EQ(desk.exitCode(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Table, EnterAndEscape, testing::ValuesIn(KeyRows),
                         [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

// The counterpart of the test above: the same check does see a press when there is one.
TEST(Keyboard, SpacePressesTheFocusedButton)
{
    TempFolder folder;
    Desk desk(folder.path());
    SetFocus(desk.control(ControlId::Command2));
    desk.key(VK_SPACE);
    EXPECT_EQ(desk.label4(), L"Not sent");
}

struct FirstKeyRow
{
    const char* name;
    WPARAM key;
    const wchar_t* label4;
};

void PrintTo(const FirstKeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class FirstKeyInFile1 : public testing::TestWithParam<FirstKeyRow>
{
};

const FirstKeyRow FirstKeyRows[] = {
    {"Down", VK_DOWN, L"1"}, {"Home", VK_HOME, L"1"}, {"PageUp", VK_PRIOR, L"1"},
    {"Up", VK_UP, L"3"},     {"End", VK_END, L"3"},
};

// With no file selected, the first key enters the list at its start or its end and shows that file.
TEST_P(FirstKeyInFile1, SelectsAndShowsAFile)
{
    const FirstKeyRow& row = GetParam();
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    folder.model(L"b.mdl", 12, 2);
    folder.model(L"c.mdl", 12, 3);
    Desk desk(folder.path());
    desk.key(VK_TAB);
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "File1");
    desk.key(row.key);
    EXPECT_EQ(desk.label4(), row.label4);
    EXPECT_TRUE(desk.text1Enabled());
}

INSTANTIATE_TEST_SUITE_P(Table, FirstKeyInFile1, testing::ValuesIn(FirstKeyRows),
                         [](const testing::TestParamInfo<FirstKeyRow>& info) { return info.param.name; });

// A letter typed in a list moves it to the next row that begins with it, in either letter case, going round
// past the end; in File1 that is a Click on the file it reaches.
TEST(Keyboard, ALetterMovesAListToItsNextRow)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    folder.model(L"B1.mdl", 12, 21);
    folder.model(L"b2.mdl", 12, 22);
    std::filesystem::create_directory(folder.at(L"beta"));
    std::filesystem::create_directory(folder.at(L"Bravo"));
    Desk desk(folder.path());
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "Dir1");
    HWND dir1 = desk.control(ControlId::Dir1);
    const auto highlighted = [&] { return desk.dir1Text(static_cast<int>(SendMessageW(dir1, LB_GETCURSEL, 0, 0))); };
    desk.key('B');
    EXPECT_EQ(highlighted(), L"beta");
    desk.key('B');
    EXPECT_EQ(highlighted(), L"Bravo");
    EXPECT_EQ(desk.file1Names().size(), 3u) << "a highlight opened a folder";

    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "File1");
    const struct
    {
        WPARAM key;
        const wchar_t* label4;
    } typed[] = {{'B', L"21"}, {'B', L"22"}, {'B', L"21"}, {'A', L"1"}, {'Q', L"1"}};
    for (const auto& key : typed) {
        desk.key(key.key);
        EXPECT_EQ(desk.label4(), key.label4) << "after " << static_cast<char>(key.key);
    }
}

// The whole job with the keyboard alone: into the folder list, Down to a subfolder and Enter, Tab to the
// file list and Down to its first file, Tab to the New box, the value, Tab to SEND and Space, then EXIT.
TEST(Keyboard, KeyboardOnlyJob)
{
    TempFolder folder;
    const auto a = folder.model(L"sub\\a.mdl", 12, 5000);
    const auto b = folder.model(L"sub\\b.mdl", 12, 6000);
    Desk desk(folder.path());
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "Dir1");
    desk.key(VK_DOWN);
    desk.key(VK_RETURN);
    EXPECT_EQ(desk.file1Names(), (std::vector<std::wstring>{L"a.mdl", L"b.mdl"}));
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "File1");
    EXPECT_EQ(desk.label4(), L"");
    desk.key(VK_DOWN);
    EXPECT_EQ(desk.label4(), L"5000");
    EXPECT_EQ(desk.modelPath(), a.wstring());
    desk.key(VK_DOWN);
    EXPECT_EQ(desk.label4(), L"6000");
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "Text1");
    desk.type(L"-17");
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "Command2");
    desk.key(VK_SPACE);
    EXPECT_EQ(desk.label4(), L"-17");
    EXPECT_EQ(desk.text1(), L"");
    EXPECT_EQ(WrongBytes(b, 12, -17), "");
    EXPECT_EQ(WrongBytes(a, 12, 5000), "");
    desk.key(VK_TAB);
    ASSERT_EQ(desk.focusName(), "Command1");
    desk.key(VK_SPACE);
    EXPECT_EQ(desk.window.handle(), nullptr);
    EXPECT_EQ(desk.exitCode(), 0);
}

} // namespace
