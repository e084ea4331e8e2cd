// Inspection and editing in the real Windows window, driven with its controls' own messages on folders of
// real model files: clicking a file, the New box, SEND and the clearing of the display. After each step the
// test reads back every byte of the files it made.
#include "BehaviourTable.h"
#include "Desk.h"

#include "ControlIds.h"
#include "SampleModels.h"
#include "WindowFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using Distance = std::optional<std::int32_t>;

std::wstring Wide(const char* ascii)
{
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

class EachEvent : public testing::TestWithParam<behaviour::Row>
{
};

// Each row of the behaviour table (BehaviourTable.h) starts from an accepted or a rejected file with "77" typed,
// takes its event through the window's controls and compares every value, what is shown and the disk.
TEST_P(EachEvent, HasItsEffect)
{
    const behaviour::Row& row = GetParam();
    using behaviour::Event;
    TempFolder folder;
    const auto a = folder.model(L"one\\a.mdl", 12, 5000);
    const auto b = folder.model(L"one\\b.mdl", 12, -3);
    const auto r = folder.model(L"one\\r.mdl", 7, 9);
    const auto gone = folder.model(L"one\\gone.mdl", 12, 3);
    const auto c = folder.model(L"one\\sub\\c.mdl", 12, 1);
    std::filesystem::create_directory(folder.at(L"store"));
    // A drive whose root is a folder that is not there, offered from the start.
    MadeDrive unready;
    if (row.event == Event::DriveNotReady && !unready.make(folder.at(L"none")))
        GTEST_SKIP() << "no drive can be made here";
    Desk desk(folder.at(L"one"));
    ASSERT_TRUE(desk.click(L"a.mdl"));
    desk.type(L"77");
    if (row.prior == behaviour::Prior::Rejected) {
        ASSERT_TRUE(desk.click(L"r.mdl"));
    }
    std::filesystem::remove(gone);
    const std::vector<std::wstring> listed = desk.file1Names();

    switch (row.event) {
    case Event::ClickAccepted:
        ASSERT_TRUE(desk.click(L"b.mdl"));
        break;
    case Event::ClickRejected:
        ASSERT_TRUE(desk.click(L"r.mdl"));
        break;
    case Event::ClickUnreadable:
        ASSERT_TRUE(desk.click(L"gone.mdl"));
        break;
    case Event::TypeDigit:
        desk.type(L"771");
        break;
    case Event::Send:
        desk.send();
        break;
    case Event::FocusToDrive1:
        SetFocus(desk.control(ControlId::Drive1));
        break;
    case Event::FocusToDir1:
        SetFocus(desk.control(ControlId::Dir1));
        break;
    case Event::DriveNotReady:
        ASSERT_TRUE(desk.chooseDrive(unready.letter()));
        EXPECT_EQ(desk.file1Names(), listed);
        break;
    case Event::SelectionGone:
        // Another program moves the file shown out of the folder, and back once the window has followed.
        std::filesystem::rename(a, folder.at(L"store\\a.mdl"));
        ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names().size() == 2; }));
        std::filesystem::rename(folder.at(L"store\\a.mdl"), a);
        ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names().size() == 3; }));
        EXPECT_EQ(SendMessageW(desk.control(ControlId::File1), LB_GETCURSEL, 0, 0), LB_ERR);
        break;
    case Event::ChangeDrive1:
        // The Change alone, without the focus moving: the choice made while the New box keeps it.
        ASSERT_TRUE(desk.chooseDrive(folder.path().wstring()[0]));
        EXPECT_EQ(desk.dir1Text(0), folder.path().root_path().wstring());
        EXPECT_EQ(SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0), 0);
        break;
    case Event::ChangeDir1:
        ASSERT_TRUE(desk.openFolder(L"sub"));
        EXPECT_EQ(desk.file1Names(), std::vector<std::wstring>{L"c.mdl"});
        break;
    }

    EXPECT_EQ(desk.modelPath(), (folder.path() / L"one" / Wide(row.path)).wstring());
    EXPECT_EQ(desk.modelAccepted(), row.accepted);
    EXPECT_EQ(desk.newDistance(), row.newDistance);
    EXPECT_SHOWN(desk, Wide(row.label4), row.text1Enabled, Wide(row.text1));
    EXPECT_EQ(WrongBytes(a, 12, row.aWritten ? 77 : 5000), "");
    EXPECT_EQ(WrongBytes(b, 12, -3), "");
    EXPECT_EQ(WrongBytes(r, 7, 9), "");
    EXPECT_EQ(WrongBytes(c, 12, 1), "");
}

INSTANTIATE_TEST_SUITE_P(Table, EachEvent, testing::ValuesIn(behaviour::Rows),
                         [](const testing::TestParamInfo<behaviour::Row>& info) {
                             return std::string(info.param.name);
                         });

// After the focus went back to the lists, SEND still writes into the accepted file, and the New box stays
// disabled while SEND empties it.
TEST(Editing, FocusAwayThenSendStillWrites)
{
    TempFolder folder;
    const auto a = folder.model(L"a.mdl", 12, 5000);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"a.mdl"));
    desk.type(L"-9");
    SetFocus(desk.control(ControlId::Dir1));
    EXPECT_SHOWN(desk, L"", false, L"-9");
    desk.send();
    EXPECT_SHOWN(desk, L"-9", false, L"");
    EXPECT_EQ(WrongBytes(a, 12, -9), "");
}

// SEND writes only the file its click showed. Another model put at its path is left as it is, the window says
// so and disables the New box, keeping the text, and nothing more is sent until a file is clicked again:
// renamed over it, or made anew at once in its place, when it may be given the deleted one's file index (Wine
// hands out the Linux inode number again at once).
struct PutRow
{
    const char* name;
    void (*put)(const TempFolder& folder); // another model, Distance -3, at a.mdl
};

void PrintTo(const PutRow& row, std::ostream* out)
{
    *out << row.name;
}

class AnotherModel : public testing::TestWithParam<PutRow>
{
};

const PutRow PutRows[] = {
    {"RenamedOverIt",
     [](const TempFolder& f) {
         const auto other = f.model(L"other.bin", 12, -3);
         ASSERT_TRUE(MoveFileExW(other.c_str(), f.at(L"a.mdl").c_str(), MOVEFILE_REPLACE_EXISTING));
     }},
    {"MadeAnewInItsPlace",
     [](const TempFolder& f) {
         ASSERT_TRUE(DeleteFileW(f.at(L"a.mdl").c_str()));
         f.model(L"a.mdl", 12, -3);
     }},
};

TEST_P(AnotherModel, AtTheClickedOnesPathIsNotWritten)
{
    TempFolder folder;
    const auto a = folder.model(L"a.mdl", 12, 5000);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"a.mdl"));
    desk.type(L"77");
    GetParam().put(folder);

    desk.send();
    EXPECT_SHOWN(desk, L"Not as shown", false, L"77");
    EXPECT_FALSE(desk.modelAccepted());
    EXPECT_EQ(WrongBytes(a, 12, -3), "");
    desk.send();
    EXPECT_SHOWN(desk, L"Not sent", false, L"77");
    EXPECT_EQ(WrongBytes(a, 12, -3), "");

    ASSERT_TRUE(desk.click(L"a.mdl"));
    EXPECT_SHOWN(desk, L"-3", true, L"77");
    desk.send();
    EXPECT_EQ(WrongBytes(a, 12, 77), "");
}

INSTANTIATE_TEST_SUITE_P(Table, AnotherModel, testing::ValuesIn(PutRows),
                         [](const testing::TestParamInfo<PutRow>& info) { return info.param.name; });

// A path that no longer holds a regular file is no longer the file shown: SEND makes and writes nothing and
// says so, as for another file put there; a file the file system refuses to write is the file shown, and the
// New box stays for another try.
struct GoneRow
{
    const char* name;
    void (*change)(const TempFolder& folder);
    const wchar_t* label4;
    bool enabled;
};

void PrintTo(const GoneRow& row, std::ostream* out)
{
    *out << row.name;
}

class SendFinds : public testing::TestWithParam<GoneRow>
{
};

const GoneRow GoneRows[] = {
    {"FileRemoved", [](const TempFolder& f) { std::filesystem::remove(f.at(L"a.mdl")); }, L"Not as shown", false},
    {"FileRenamedAway", [](const TempFolder& f) { std::filesystem::rename(f.at(L"a.mdl"), f.at(L"a.old")); },
     L"Not as shown", false},
    {"FolderInItsPlace",
     [](const TempFolder& f) {
         std::filesystem::rename(f.at(L"a.mdl"), f.at(L"a.old"));
         std::filesystem::create_directory(f.at(L"a.mdl"));
     },
     L"Not as shown", false},
    {"FileMadeReadOnly",
     [](const TempFolder& f) { SetFileAttributesW(f.at(L"a.mdl").c_str(), FILE_ATTRIBUTE_READONLY); }, L"Write failed",
     true},
};

TEST_P(SendFinds, OnlyTheFileShownIsWritten)
{
    TempFolder folder;
    const auto a = folder.model(L"a.mdl", 12, 5000);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"a.mdl"));
    desk.type(L"77");
    GetParam().change(folder);
    desk.pump();

    desk.send();
    EXPECT_SHOWN(desk, GetParam().label4, GetParam().enabled, L"77");
    EXPECT_EQ(desk.modelAccepted(), GetParam().enabled);
    const std::filesystem::path old = folder.at(L"a.old");
    if (std::filesystem::is_regular_file(old)) {
        EXPECT_EQ(WrongBytes(old, 12, 5000), "");
    }
    if (std::filesystem::is_regular_file(a)) {
        EXPECT_EQ(WrongBytes(a, 12, 5000), "");
        SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_NORMAL);
    } else if (!std::filesystem::is_directory(a)) {
        EXPECT_FALSE(std::filesystem::exists(a)) << "a file was made at the path";
    } else {
        EXPECT_TRUE(std::filesystem::is_empty(a));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SendFinds, testing::ValuesIn(GoneRows),
                         [](const testing::TestParamInfo<GoneRow>& info) { return info.param.name; });

// The names a file may have reach that very file: beyond ASCII, and with an unpaired surrogate, which only
// the WTF-8 form of the path carries to the model library.
struct NameRow
{
    const char* name;
    const wchar_t* fileName;
};

void PrintTo(const NameRow& row, std::ostream* out)
{
    *out << row.name;
}

class FileName : public testing::TestWithParam<NameRow>
{
};

const NameRow NameRows[] = {
    {"Latin", L"Br\u00fccke.mdl"},
    {"Cjk", L"\u6a21\u578b.mdl"},
    {"Supplementary", L"\U0001F309.mdl"},
    {"LoneSurrogate", L"a\xD800z.mdl"},
};

TEST_P(FileName, ReachesItsFile)
{
    TempFolder folder;
    const std::wstring name = GetParam().fileName;
    HANDLE made = CreateFileW(folder.at(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "the file system here cannot hold this name";
    CloseHandle(made);
    folder.model(name, 12, 5000);
    const auto plain = folder.model(L"plain.mdl", 12, 5000);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(name));
    EXPECT_EQ(desk.modelPath(), folder.at(name).wstring());
    EXPECT_SHOWN(desk, L"5000", true, L"");
    desk.type(L"12");
    desk.send();
    EXPECT_SHOWN(desk, L" 12", true, L"");
    EXPECT_EQ(WrongBytes(folder.at(name), 12, 12), "");
    EXPECT_EQ(WrongBytes(plain, 12, 5000), "");
}

INSTANTIATE_TEST_SUITE_P(Table, FileName, testing::ValuesIn(NameRows),
                         [](const testing::TestParamInfo<NameRow>& info) { return info.param.name; });

// A file in a drive's root, whose folder path ends in "\": ModelPath has that one "\" and no second.
TEST(Editing, RootFolderModelPathHasOneSeparator)
{
    TempFolder folder; // the process's current folder goes back here at the end
    const wchar_t drive = folder.path().wstring()[0];
    const std::wstring name = L"vespran-root-" + std::to_wstring(GetCurrentProcessId()) + L".mdl";
    const std::filesystem::path file = std::wstring{drive, L':', L'\\'} + name;
    samples::WriteSampleModel(file, 12, 5000);
    struct Removes
    {
        std::filesystem::path file;
        ~Removes() { std::filesystem::remove(file); }
    } removes{file};
    Desk desk(folder.path());
    ASSERT_TRUE(desk.chooseDrive(drive));
    ASSERT_TRUE(desk.click(name));
    EXPECT_EQ(desk.modelPath(), file.wstring());
    EXPECT_SHOWN(desk, L"5000", true, L"");
    desk.type(L"8");
    desk.send();
    EXPECT_EQ(WrongBytes(file, 12, 8), "");
}

// Label4 draws a Distance on one line, smaller where it does not fit at its own size, and a message at its
// own size.
TEST(Editing, Label4FitsADistanceOnOneLine)
{
    TempFolder folder;
    folder.model(L"small.mdl", 12, 5);
    folder.model(L"wide.mdl", 12, -2147483647 - 1);
    folder.model(L"other.mdl", 3, 0);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"small.mdl"));
    EXPECT_DOUBLE_EQ(desk.window.label4Points(), 13.8);
    ASSERT_TRUE(desk.click(L"wide.mdl"));
    EXPECT_LT(desk.window.label4Points(), 13.8);
    EXPECT_GT(desk.window.label4Points(), 4.0);
    // Drawn in that size, the text's extent fits the label's width.
    HWND label = desk.control(ControlId::Label4);
    RECT box{};
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    HFONT font = CreateWindowFont(desk.window.label4Points(), GetDeviceCaps(dc, LOGPIXELSY));
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"-2147483648", 11, &extent);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(label, dc);
    EXPECT_LE(extent.cx, box.right);
    ASSERT_TRUE(desk.click(L"other.mdl"));
    EXPECT_DOUBLE_EQ(desk.window.label4Points(), 13.8);
}

} // namespace
