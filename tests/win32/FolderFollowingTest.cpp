// The real Windows window follows its open folder: models and folders made or removed while it is open come
// and go in File1 and Dir1, through the watch the message loop waits on; the selected file stays selected
// without being looked at again, and the display is cleared when it goes; a burst of changes ends in the
// lists as the folder is, whether the watch kept count or read the folder again.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Subfolders(const Desk& desk)
{
    // The rows after the open folder's, which is highlighted after an opening.
    std::vector<std::wstring> rows;
    const auto open = SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0);
    const auto count = SendMessageW(desk.control(ControlId::Dir1), LB_GETCOUNT, 0, 0);
    for (auto row = open + 1; row < count; ++row)
        rows.push_back(desk.dir1Text(static_cast<int>(row)));
    return rows;
}

std::wstring SelectedFile(const Desk& desk)
{
    const auto row = SendMessageW(desk.control(ControlId::File1), LB_GETCURSEL, 0, 0);
    return row < 0 ? std::wstring() : desk.window.file1().rowText(static_cast<int>(row));
}

using Names = std::vector<std::wstring>;

// Each case changes the open folder on disk and names what the lists show after it.
struct Case
{
    const char* name;
    void (*change)(const TempFolder& folder);
    Names files;
    Names subfolders;
};

const Case Cases[] = {
    {"ModelMade", [](const TempFolder& f) { f.model(L"b.mdl", 12, 1); }, {L"a.mdl", L"b.mdl", L"c.MDL"}, {L"sub"}},
    {"ModelRemoved", [](const TempFolder& f) { std::filesystem::remove(f.at(L"c.MDL")); }, {L"a.mdl"}, {L"sub"}},
    {"ModelRenamedAway",
     [](const TempFolder& f) { std::filesystem::rename(f.at(L"a.mdl"), f.at(L"a.txt")); },
     {L"c.MDL"},
     {L"sub"}},
    {"OtherFileMade", [](const TempFolder& f) { f.model(L"notes.txt", 12, 1); }, {L"a.mdl", L"c.MDL"}, {L"sub"}},
    {"FolderMade",
     [](const TempFolder& f) { std::filesystem::create_directory(f.at(L"Alpha")); },
     {L"a.mdl", L"c.MDL"},
     {L"Alpha", L"sub"}},
    {"FolderRemoved", [](const TempFolder& f) { std::filesystem::remove(f.at(L"sub")); }, {L"a.mdl", L"c.MDL"}, {}},
};

class Follows : public testing::TestWithParam<Case>
{
};

TEST_P(Follows, TheListsShowTheFolderAsItNowIs)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    folder.model(L"c.MDL", 12, 1);
    std::filesystem::create_directory(folder.at(L"sub"));
    Desk desk(folder.path());
    ASSERT_EQ(desk.file1Names(), (Names{L"a.mdl", L"c.MDL"}));

    GetParam().change(folder);
    EXPECT_TRUE(desk.waitFor([&] { return desk.file1Names() == GetParam().files; })) << "File1 never showed the change";
    EXPECT_TRUE(desk.waitFor([&] { return Subfolders(desk) == GetParam().subfolders; }))
        << "Dir1 never showed the change";
    EXPECT_EQ(SendMessageW(desk.control(ControlId::File1), LB_GETCURSEL, 0, 0), LB_ERR);
}

INSTANTIATE_TEST_SUITE_P(Changes, Follows, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Writes the four bytes of `value` at `offset` into the file in place, as another program would.
void WriteInPlace(const std::filesystem::path& file, std::streamoff offset, std::uint32_t value)
{
    std::fstream same(file, std::ios::in | std::ios::out | std::ios::binary);
    same.seekp(offset);
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    same.write(bytes, 4);
}

void MoveOver(const TempFolder& folder, const wchar_t* from, const wchar_t* to)
{
    ASSERT_TRUE(::MoveFileExW(folder.at(from).c_str(), folder.at(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        << ::GetLastError();
}

// The clicked file stays selected, on its new row, while models come and go before it; it is not looked at
// again (no Click).
TEST(Following, TheSelectedFileStaysSelectedWithoutAClick)
{
    TempFolder folder;
    folder.model(L"b.mdl", 12, 1);
    const auto m = folder.model(L"m.mdl", 12, 250);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"m.mdl"));
    ASSERT_EQ(desk.label4(), L"250");

    folder.model(L"a.mdl", 12, 1);
    ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names().size() == 3; }));
    EXPECT_EQ(SelectedFile(desk), L"m.mdl");
    std::filesystem::remove(folder.at(L"b.mdl"));
    ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names() == Names{L"a.mdl", L"m.mdl"}; }));
    EXPECT_EQ(SelectedFile(desk), L"m.mdl");
    EXPECT_EQ(desk.label4(), L"250");
    EXPECT_EQ(desk.modelPath(), m.wstring());
    EXPECT_TRUE(desk.text1Enabled());
}

// Another program puts other bytes or another file under the selected name: it stays selected, Label4 and the
// New box show what a click on it shows now, the text typed stays, and SEND writes the file whose Distance is
// shown.
struct ChangedCase
{
    const char* name;
    void (*change)(const TempFolder& folder);
    const wchar_t* label4;
    bool sendWrites; // else SEND writes nothing
    Names files;
};

const ChangedCase ChangedCases[] = {
    {"AnotherModelRenamedOverIt", [](const TempFolder& f) { MoveOver(f, L"a.mdl", L"m.mdl"); }, L"1", true, {L"m.mdl"}},
    {"SavedAsEditorsSave",
     [](const TempFolder& f) {
         f.model(L"m.mdl.new", 12, 3333);
         MoveOver(f, L"m.mdl.new", L"m.mdl");
     },
     L"3333",
     true,
     {L"a.mdl", L"m.mdl"}},
    {"RewrittenInPlace",
     [](const TempFolder& f) { WriteInPlace(f.at(L"m.mdl"), 4264, 999); },
     L"999",
     true,
     {L"a.mdl", L"m.mdl"}},
    // Both before the window hears of either: the name never leaves the list, and the selection stays on it.
    {"RemovedAndMadeAnewAtOnce",
     [](const TempFolder& f) {
         std::filesystem::remove(f.at(L"m.mdl"));
         f.model(L"m.mdl", 12, 8);
     },
     L"8",
     true,
     {L"a.mdl", L"m.mdl"}},
    {"RewrittenInPlaceWithoutTheMarker",
     [](const TempFolder& f) { WriteInPlace(f.at(L"m.mdl"), 4256, 7); },
     L"Not TAVO",
     false,
     {L"a.mdl", L"m.mdl"}},
};

void PrintTo(const ChangedCase& row, std::ostream* out)
{
    *out << row.name;
}

class ChangedUnderItsName : public testing::TestWithParam<ChangedCase>
{
};

TEST_P(ChangedUnderItsName, IsShownAsAClickWouldShowItNow)
{
    const ChangedCase& row = GetParam();
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    const auto m = folder.model(L"m.mdl", 12, 250);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"m.mdl"));
    ASSERT_EQ(desk.label4(), L"250");
    desk.type(L"42");

    row.change(folder);
    EXPECT_TRUE(desk.waitFor([&] { return desk.label4() == row.label4; })) << "Label4 shows " << desk.label4().size();
    EXPECT_EQ(desk.file1Names(), row.files);
    EXPECT_EQ(SelectedFile(desk), L"m.mdl");
    EXPECT_EQ(desk.text1Enabled(), row.sendWrites);
    EXPECT_EQ(desk.text1(), L"42");

    const auto before = ReadBytes(m);
    desk.send();
    if (row.sendWrites) {
        EXPECT_EQ(desk.label4(), L" 42");
        EXPECT_EQ(WrongWrite(before, m, 42), "");
    } else {
        EXPECT_EQ(desk.label4(), L"Not sent");
        EXPECT_EQ(ReadBytes(m), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedUnderItsName, testing::ValuesIn(ChangedCases),
                         [](const testing::TestParamInfo<ChangedCase>& info) { return info.param.name; });

// SEND's own write reaches the watch like another program's: the file is still the one shown and holds what
// SEND wrote, so the sent value stays shown as SEND showed it.
TEST(Following, TheProgramsOwnWriteChangesNothingShown)
{
    TempFolder folder;
    const auto m = folder.model(L"m.mdl", 12, 250);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"m.mdl"));
    desk.type(L"5000");
    desk.send();
    ASSERT_EQ(desk.label4(), L" 5000");
    // The watch reports in order: once a model made after the write is listed, the write was heard.
    folder.model(L"z.mdl", 12, 1);
    ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names() == Names{L"m.mdl", L"z.mdl"}; }));
    EXPECT_EQ(desk.label4(), L" 5000");
    EXPECT_TRUE(desk.text1Enabled());
    EXPECT_EQ(SelectedFile(desk), L"m.mdl");
    WriteInPlace(m, 4264, 6);
    EXPECT_TRUE(desk.waitFor([&] { return desk.label4() == L"6"; }));
}

// The selected file removed: nothing is selected and the display is cleared, as a move back to the lists
// clears it; nothing that SEND could write to is left.
TEST(Following, TheSelectedFileGoneClearsTheDisplay)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 1);
    folder.model(L"m.mdl", 12, 250);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"m.mdl"));
    desk.type(L"77");
    ASSERT_TRUE(desk.text1Enabled());

    std::filesystem::remove(folder.at(L"m.mdl"));
    ASSERT_TRUE(desk.waitFor([&] { return desk.file1Names() == Names{L"a.mdl"}; }));
    EXPECT_EQ(SendMessageW(desk.control(ControlId::File1), LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_FALSE(desk.text1Enabled());
    desk.send();
    EXPECT_FALSE(std::filesystem::exists(folder.at(L"m.mdl")));
}

// Many models made and removed at once: the lists end as the folder is, the selected file still selected.
// A few hundred the watch reports one by one; two thousand are more than its buffer holds (64 KiB), so it
// loses count and the folder is read again off the window's thread.
class Burst : public testing::TestWithParam<int>
{
};

TEST_P(Burst, EndsAsTheFolderIs)
{
    const int made = GetParam();
    TempFolder folder;
    folder.model(L"keep.mdl", 12, 5);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"keep.mdl"));
    Names expected{L"keep.mdl"};
    for (int i = 0; i < made; ++i) {
        const std::wstring name = L"n" + std::to_wstring(1000 + i) + L".mdl";
        folder.model(name, 12, i, 4268);
        if (i % 3 == 0)
            std::filesystem::remove(folder.at(name));
        else
            expected.push_back(name);
    }
    EXPECT_TRUE(desk.waitFor([&] { return desk.file1Names() == expected; }, 20000))
        << desk.file1Names().size() << " files shown of " << expected.size();
    EXPECT_EQ(SelectedFile(desk), L"keep.mdl");
    EXPECT_EQ(desk.label4(), L"5");
}

INSTANTIATE_TEST_SUITE_P(CountedOrLost, Burst, testing::Values(300, 2000),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Models"; });

// The selected file replaced, then more changes than the watch holds: the folder is read again, and the file now
// of the selected name is shown.
TEST(Following, AReadAgainShowsTheFileNowOfTheSelectedName)
{
    TempFolder folder;
    const auto keep = folder.model(L"keep.mdl", 12, 5);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"keep.mdl"));
    desk.type(L"42");
    folder.model(L"keep.new", 12, 6);
    MoveOver(folder, L"keep.new", L"keep.mdl");
    for (int i = 0; i < 2000; ++i)
        folder.model(L"n" + std::to_wstring(1000 + i) + L".mdl", 12, i, 4268);
    EXPECT_TRUE(desk.waitFor([&] { return desk.file1Names().size() == 2001; }, 20000));
    EXPECT_TRUE(desk.waitFor([&] { return desk.label4() == L"6"; }));
    EXPECT_EQ(SelectedFile(desk), L"keep.mdl");
    EXPECT_EQ(desk.text1(), L"42");
    const auto before = ReadBytes(keep);
    desk.send();
    EXPECT_EQ(desk.label4(), L" 42");
    EXPECT_EQ(WrongWrite(before, keep, 42), "");
}

// The open folder removed with all in it: the lists show nothing in it and the display is cleared.
TEST(Following, TheOpenFolderGoneListsNothing)
{
    TempFolder folder;
    folder.model(L"sub\\inner.mdl", 12, 7);
    std::filesystem::create_directories(folder.at(L"sub\\deeper"));
    Desk desk(folder.path());
    ASSERT_TRUE(desk.openFolder(L"sub"));
    ASSERT_TRUE(desk.click(L"inner.mdl"));
    ASSERT_EQ(desk.label4(), L"7");

    std::filesystem::remove_all(folder.at(L"sub"));
    EXPECT_TRUE(desk.waitFor([&] { return desk.file1Names().empty() && Subfolders(desk).empty(); }));
    EXPECT_EQ(desk.label4(), L"");
    EXPECT_FALSE(desk.text1Enabled());
}

// Another folder opened: the one left is no longer followed, and the new one is.
TEST(Following, OnlyTheOpenFolderIsFollowed)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.at(L"sub"));
    Desk desk(folder.path());
    ASSERT_TRUE(desk.openFolder(L"sub"));
    folder.model(L"top.mdl", 12, 1);
    folder.model(L"sub\\inner.mdl", 12, 1);
    EXPECT_TRUE(desk.waitFor([&] { return desk.file1Names() == Names{L"inner.mdl"}; }));
    desk.waitFor([] { return false; }, 300);
    EXPECT_EQ(desk.file1Names(), Names{L"inner.mdl"});
}

} // namespace
