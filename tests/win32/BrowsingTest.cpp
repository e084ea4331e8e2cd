// Browsing in the real Windows window: what the folder and file lists show, choosing a drive, opening a
// folder by double-click and by Enter, drives that come and go and one that cannot be opened, and EXIT.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

std::vector<std::wstring> Dir1Rows(const Desk& desk)
{
    std::vector<std::wstring> rows;
    const auto count = SendMessageW(desk.control(ControlId::Dir1), LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row)
        rows.push_back(desk.dir1Text(row));
    return rows;
}

// The rows of Dir1 from the drive's root to `folder`.
std::vector<std::wstring> PathRows(const std::filesystem::path& folder)
{
    std::vector<std::wstring> rows{folder.root_path().wstring()};
    for (const auto& part : folder.relative_path())
        rows.push_back(part.wstring());
    return rows;
}

TEST(Browsing, StartsInTheCurrentFolder)
{
    TempFolder folder;
    folder.model(L"b.MDL", 12, 1);
    folder.model(L"a.mdl", 12, 1);
    folder.model(L"C.Mdl", 12, 1);
    folder.model(L"notes.txt", 12, 1);
    folder.model(L"x.mdlx", 12, 1);
    folder.model(L"longername.mdl2", 12, 1); // its short name ends in .MDL
    std::filesystem::create_directories(folder.at(L"Zeta"));
    std::filesystem::create_directories(folder.at(L"alpha"));
    std::filesystem::create_directories(folder.at(L"folder.mdl"));
    std::filesystem::create_directories(folder.at(L"hidden"));
    SetFileAttributesW(folder.at(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    Desk desk(folder.path());

    EXPECT_EQ(desk.file1Names(), (std::vector<std::wstring>{L"a.mdl", L"b.MDL", L"C.Mdl"}));
    EXPECT_EQ(SendMessageW(desk.control(ControlId::File1), LB_GETCURSEL, 0, 0), LB_ERR);
    std::vector<std::wstring> rows = PathRows(folder.path());
    const auto open = static_cast<LRESULT>(rows.size()) - 1;
    for (const wchar_t* sub : {L"alpha", L"folder.mdl", L"Zeta"})
        rows.push_back(sub);
    EXPECT_EQ(Dir1Rows(desk), rows);
    EXPECT_EQ(SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0), open);
    EXPECT_EQ(desk.modelPath(), L"");
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_FALSE(desk.text1Enabled());
}

class OpenFolder : public testing::TestWithParam<bool>
{
};

// A double-click or Enter on a subfolder opens it, and on an ancestor goes back up; File1 follows each time
// with none selected and no file inspected.
TEST_P(OpenFolder, FileListFollows)
{
    const bool byEnter = GetParam();
    TempFolder folder;
    folder.model(L"top.mdl", 12, 1);
    folder.model(L"sub\\inner.mdl", 12, 2);
    std::filesystem::create_directories(folder.at(L"empty"));
    Desk desk(folder.path());
    ASSERT_TRUE(desk.openFolder(L"sub", byEnter));
    EXPECT_EQ(desk.file1Names(), std::vector<std::wstring>{L"inner.mdl"});
    EXPECT_EQ(Dir1Rows(desk), PathRows(folder.at(L"sub")));
    ASSERT_TRUE(desk.openFolder(folder.path().filename().wstring(), byEnter));
    EXPECT_EQ(desk.file1Names(), std::vector<std::wstring>{L"top.mdl"});
    ASSERT_TRUE(desk.openFolder(L"empty", byEnter));
    EXPECT_TRUE(desk.file1Names().empty());
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_EQ(desk.modelPath(), L"");
}

INSTANTIATE_TEST_SUITE_P(ByClickOrEnter, OpenFolder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Enter" : "DoubleClick"; });

// Every drive of the machine is listed, and choosing another moves Dir1 to its root and File1 with it.
TEST(Browsing, ChoosingADriveOpensItsRoot)
{
    TempFolder folder;
    Desk desk(folder.path());
    HWND drive1 = desk.control(ControlId::Drive1);
    const DWORD drives = GetLogicalDrives();
    int listed = 0;
    for (int i = 0; i < 26; ++i)
        listed += (drives >> i) & 1;
    EXPECT_EQ(SendMessageW(drive1, CB_GETCOUNT, 0, 0), listed);

    const wchar_t own = folder.path().wstring()[0];
    const wchar_t other = own == L'Z' ? L'C' : L'Z';
    ASSERT_TRUE(desk.chooseDrive(other));
    EXPECT_EQ(desk.dir1Text(0), (std::wstring{other, L':', L'\\'}));
    EXPECT_EQ(SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0), 0);
    ASSERT_TRUE(desk.chooseDrive(own));
    EXPECT_EQ(desk.dir1Text(0), (std::wstring{own, L':', L'\\'}));
    EXPECT_EQ(desk.label4(), L"");
}

bool Offers(const Desk& desk, const std::wstring& drive)
{
    for (const std::wstring& item : desk.drive1Items())
        if (item.substr(0, 2) == drive)
            return true;
    return false;
}

// A drive whose folder cannot be opened: Label4 says so, Drive1 shows the drive of the open folder again
// and the lists stay as they were.
TEST(Browsing, ADriveThatCannotBeOpenedIsNotReady)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    MadeDrive drive;
    if (!drive.make(folder.path() / L"gone"))
        GTEST_SKIP() << "no drive can be made here";

    Desk desk(folder.path());
    const std::vector<std::wstring> rows = Dir1Rows(desk);
    const std::wstring shown = desk.drive1Shown();
    ASSERT_TRUE(desk.chooseDrive(drive.letter()));
    EXPECT_EQ(desk.label4(), L"Not ready");
    EXPECT_EQ(desk.drive1Shown(), shown);
    EXPECT_EQ(Dir1Rows(desk), rows);
    EXPECT_EQ(desk.file1Names(), std::vector<std::wstring>{L"a.mdl"});
}

// The window open in a folder of one model, with a drive letter free to be made while it is open, and what the
// lists and Drive1 showed before it was.
class DrivesComeAndGo : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.model(L"stick\\on-stick.mdl", 12, 1);
        folder.model(L"a.mdl", 12, 1);
        desk.emplace(folder.path());
        rows = Dir1Rows(*desk);
        shown = desk->drive1Shown();
        ASSERT_NE(shown, L"");
        ASSERT_FALSE(Offers(*desk, drive.text()));
        if (!drive.make(folder.at(L"stick")))
            GTEST_SKIP() << "no drive can be made here";
    }

    // Nothing opened, nothing shown: the lists, Drive1 and Label4 as before.
    void expectUnchanged(const std::wstring& label4) const
    {
        EXPECT_EQ(desk->drive1Shown(), shown);
        EXPECT_EQ(Dir1Rows(*desk), rows);
        EXPECT_EQ(desk->file1Names(), std::vector<std::wstring>{L"a.mdl"});
        EXPECT_EQ(desk->label4(), label4);
    }

    TempFolder folder;
    MadeDrive drive;
    std::optional<Desk> desk;
    std::vector<std::wstring> rows;
    std::wstring shown;
};

// Drive1 reads the drives again each time it drops down: a drive made while the window is open is offered, one
// removed is no longer offered, and the drive shown stays shown with nothing opened. (Wine's file calls do not
// reach a drive made this way, so opening one is left to ChoosingADriveOpensItsRoot.)
TEST_F(DrivesComeAndGo, OfferedFromTheNextDropDown)
{
    EXPECT_FALSE(Offers(*desk, drive.text())) << "read before it drops down";
    desk->dropDownDrive1();
    EXPECT_TRUE(Offers(*desk, drive.text()));
    expectUnchanged(L"");

    drive.remove();
    desk->dropDownDrive1();
    EXPECT_FALSE(Offers(*desk, drive.text()));
    expectUnchanged(L"");
}

// A drive offered when the list dropped down and gone by the time it is chosen is not ready, as on Linux.
TEST_F(DrivesComeAndGo, GoneSinceItWasOfferedIsNotReady)
{
    desk->dropDownDrive1();
    ASSERT_TRUE(Offers(*desk, drive.text()));
    drive.remove();
    ASSERT_TRUE(desk->chooseDrive(drive.letter()));
    expectUnchanged(L"Not ready");
}

// EXIT ends the program at once, with text typed and not sent, writing nothing; so does a close request.
class Exit : public testing::TestWithParam<bool>
{
};

TEST_P(Exit, EndsAtOnce)
{
    const bool byClose = GetParam();
    TempFolder folder;
    const auto a = folder.model(L"a.mdl", 12, 5000);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"a.mdl"));
    desk.type(L"99");
    SetFocus(desk.control(ControlId::Text1));
    if (byClose)
        SendMessageW(desk.window.handle(), WM_CLOSE, 0, 0);
    else
        desk.exit();
    EXPECT_EQ(desk.window.handle(), nullptr);
    EXPECT_EQ(desk.exitCode(), 0);
    EXPECT_EQ(WrongBytes(a, 12, 5000), "");
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrClose, Exit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Close" : "Exit"; });

} // namespace
