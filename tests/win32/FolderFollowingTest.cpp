// The real Windows window follows its open folder: models and folders made or removed while it is open come
// and go in File1 and Dir1, through the watch the message loop waits on; the selected file stays selected
// without being looked at again, and the display is cleared when it goes; a burst of changes ends in the
// lists as the folder is, whether the watch kept count or read the folder again.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The clicked file stays selected, on its new row, while models come and go before it; it is not looked at
// again (no Click), so a Distance changed on disk meanwhile is not shown.
TEST(Following, TheSelectedFileStaysSelectedWithoutAClick)
{
    TempFolder folder;
    folder.model(L"b.mdl", 12, 1);
    const auto m = folder.model(L"m.mdl", 12, 250);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"m.mdl"));
    ASSERT_EQ(desk.label4(), L"250");
    {
        // The same file, another Distance, written in place.
        std::fstream same(m, std::ios::in | std::ios::out | std::ios::binary);
        same.seekp(4264);
        const char distance[4] = {static_cast<char>(0xE7), 0x03, 0, 0}; // 999
        same.write(distance, 4);
    }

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
