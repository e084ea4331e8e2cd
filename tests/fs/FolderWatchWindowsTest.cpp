// The folder watch on Windows, on real folders: the name of each entry made, removed, renamed or moved in and
// out comes as it happened; more changes than the watch holds come as Lost; the folder followed is the one
// named, also where the plain form would name its neighbour, and at any depth.
#include "FolderAnswers.h"
#include "FolderContents.h"
#include "FolderWatch.h"
#include "LongFormFiles.h"
#include "WidePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <windows.h>

namespace fs {

bool operator==(const FolderWatch::Change& a, const FolderWatch::Change& b)
{
    return a.kind == b.kind && a.name == b.name;
}

void PrintTo(const FolderWatch::Change& change, std::ostream* out)
{
    static const char* const kinds[] = {"Came", "Went", "Written", "Lost"};
    *out << kinds[static_cast<int>(change.kind)] << " \"" << change.name << "\"";
}

} // namespace fs

namespace {

using longform::LongForm;
using Change = fs::FolderWatch::Change;
using Changes = std::vector<Change>;

Change Came(const char* name)
{
    return {Change::Kind::Came, name};
}

Change Went(const char* name)
{
    return {Change::Kind::Went, name};
}

Change Written(const char* name)
{
    return {Change::Kind::Written, name};
}

// What the watch reports, waiting on its event as the window's message loop does, until `enough` says the
// changes taken are enough or ten seconds pass without them.
Changes TakeUntil(fs::FolderWatch& watch, const std::function<bool(const Changes&)>& enough)
{
    Changes changes;
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (!enough(changes) && watch.following()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            break;
        ::WaitForSingleObject(reinterpret_cast<HANDLE>(watch.waitable()), static_cast<DWORD>(end - now));
        const Changes more = watch.take();
        changes.insert(changes.end(), more.begin(), more.end());
    }
    return changes;
}

Changes TakeCount(fs::FolderWatch& watch, std::size_t count)
{
    return TakeUntil(watch, [count](const Changes& changes) { return changes.size() >= count; });
}

class FolderWatchWindowsTest : public testing::Test
{
protected:
    std::filesystem::path At(const std::wstring& relative) const { return scratch_.path() / relative; }
    std::string Text(const std::wstring& relative) const { return fs::PathFromWide(At(relative).wstring()); }
    void Folder(const std::wstring& relative) const
    {
        ASSERT_EQ(longform::MakeFolders(scratch_.path(), At(relative)), 0u) << fs::PathFromWide(relative);
    }
    void File(const std::wstring& relative) const
    {
        ASSERT_EQ(longform::MakeFile(scratch_.path(), At(relative), {1, 2, 3}), 0u) << fs::PathFromWide(relative);
    }
    void Move(const std::wstring& from, const std::wstring& to) const
    {
        ASSERT_TRUE(::MoveFileW(LongForm(At(from)).c_str(), LongForm(At(to)).c_str())) << ::GetLastError();
    }
    void MoveOver(const std::wstring& from, const std::wstring& to) const
    {
        ASSERT_TRUE(::MoveFileExW(LongForm(At(from)).c_str(), LongForm(At(to)).c_str(), MOVEFILE_REPLACE_EXISTING))
            << ::GetLastError();
    }
    // Writes into the existing file in place, as another program does.
    void WriteInto(const std::wstring& relative) const
    {
        HANDLE file =
            ::CreateFileW(LongForm(At(relative)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, "new", 3, &written, nullptr));
        ::CloseHandle(file);
    }

    longform::ScratchFolder scratch_{L"vespran-fs-watch-"};
};

// Each step, one after another on one watch: what it does to the folder "w" and the changes that follow.
TEST_F(FolderWatchWindowsTest, EachChangeByName)
{
    Folder(L"w");
    Folder(L"elsewhere");
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(Text(L"w")));
    ASSERT_TRUE(watch.following());
    ASSERT_NE(watch.waitable(), 0);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        Changes changes;
    };
    const Step steps[] = {
        {"FolderMade", [&] { Folder(L"w\\made."); }, {Came("made.")}},
        // Made, then written.
        {"FileMade", [&] { File(L"w\\con.mdl"); }, {Came("con.mdl"), Written("con.mdl")}},
        {"FileWrittenInPlace", [&] { WriteInto(L"w\\con.mdl"); }, {Written("con.mdl")}},
        // Saved as editors save: a new file written, then renamed over the old one.
        {"FileRenamedOverAnother",
         [&] {
             File(L"w\\con.new");
             MoveOver(L"w\\con.new", L"w\\con.mdl");
         },
         {Came("con.new"), Written("con.new"), Went("con.new"), Came("con.mdl")}},
        {"FileRenamed", [&] { Move(L"w\\con.mdl", L"w\\t .mdl"); }, {Went("con.mdl"), Came("t .mdl")}},
        {"FolderRenamed", [&] { Move(L"w\\made.", L"w\\Made"); }, {Went("made."), Came("Made")}},
        {"MovedOut", [&] { Move(L"w\\t .mdl", L"elsewhere\\t .mdl"); }, {Went("t .mdl")}},
        {"MovedIn", [&] { Move(L"elsewhere\\t .mdl", L"w\\back.mdl"); }, {Came("back.mdl")}},
        {"FileRemoved",
         [&] { ASSERT_TRUE(::DeleteFileW(LongForm(At(L"w\\back.mdl")).c_str())) << ::GetLastError(); },
         {Went("back.mdl")}},
        {"FolderRemoved",
         [&] { ASSERT_TRUE(::RemoveDirectoryW(LongForm(At(L"w\\Made")).c_str())) << ::GetLastError(); },
         {Went("Made")}},
        {"InASubfolderIsNoChangeHere",
         [&] {
             Folder(L"w\\sub");
             File(L"w\\sub\\inner.mdl");
         },
         {Came("sub")}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(TakeCount(watch, step.changes.size()), step.changes) << step.name;
    }
    EXPECT_TRUE(watch.following());
}

// More changes than the watch can hold until they are taken: Windows keeps none of them, and the watch says
// so; it goes on with the changes after.
TEST_F(FolderWatchWindowsTest, TooManyChangesAreLost)
{
    Folder(L"w");
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(Text(L"w")));
    for (int i = 0; i < 3000; ++i)
        File(L"w\\a-model-with-a-name-long-enough-to-fill-the-buffer-" + std::to_wstring(i) + L".mdl");
    const Changes changes = TakeUntil(watch, [](const Changes& changes) {
        return std::any_of(changes.begin(), changes.end(),
                           [](const Change& change) { return change.kind == Change::Kind::Lost; });
    });
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().kind, Change::Kind::Lost);
    EXPECT_LT(changes.size(), 3000u);

    ASSERT_TRUE(watch.following());
    watch.take(); // whatever came in the meantime
    File(L"w\\after.mdl");
    const Changes after = TakeUntil(watch, [](const Changes& changes) {
        return std::any_of(changes.begin(), changes.end(),
                           [](const Change& change) { return change.name == "after.mdl"; });
    });
    EXPECT_TRUE(std::find(after.begin(), after.end(), Came("after.mdl")) != after.end());
}

// The folder named, and none other: "t." and "t " are not "t", and a folder deeper than MAX_PATH is followed.
TEST_F(FolderWatchWindowsTest, FollowsTheFolderNamed)
{
    std::wstring deep = L"deep";
    while (At(deep).wstring().size() <= MAX_PATH + 40)
        deep += L"\\a-folder-of-models";
    for (const std::wstring& folder : {std::wstring(L"t"), std::wstring(L"t."), std::wstring(L"t "), deep})
        Folder(folder);
    int made = 0;
    for (const std::wstring& folder : {std::wstring(L"t."), std::wstring(L"t "), deep}) {
        fs::FolderWatch watch;
        ASSERT_TRUE(watch.follow(Text(folder))) << Text(folder);
        // Made first, so that it would come first if the watch were on "t".
        File(L"t\\" + std::to_wstring(++made) + L".mdl");
        File(folder + L"\\own.mdl");
        EXPECT_EQ(TakeCount(watch, 2), (Changes{Came("own.mdl"), Written("own.mdl")})) << Text(folder);
    }
}

TEST_F(FolderWatchWindowsTest, NoWatchWhereNoFolderIs)
{
    File(L"plain.mdl");
    Folder(L"t");
    fs::FolderWatch watch;
    for (const wchar_t* path : {L"missing", L"plain.mdl", L"t.", L"nul"}) {
        EXPECT_FALSE(watch.follow(Text(path))) << Text(path);
        EXPECT_FALSE(watch.following());
        EXPECT_EQ(watch.waitable(), 0);
        EXPECT_TRUE(watch.take().empty());
    }
}

TEST_F(FolderWatchWindowsTest, StopAndFollowAnother)
{
    Folder(L"a");
    Folder(L"b");
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(Text(L"a")));
    ASSERT_TRUE(watch.follow(Text(L"b")));
    File(L"a\\in-a.mdl");
    File(L"b\\in-b.mdl");
    EXPECT_EQ(TakeCount(watch, 2), (Changes{Came("in-b.mdl"), Written("in-b.mdl")}));
    watch.stop();
    EXPECT_FALSE(watch.following());
    EXPECT_EQ(watch.waitable(), 0);
    File(L"b\\after-stop.mdl");
    EXPECT_TRUE(watch.take().empty());
}

std::vector<std::string> Names(const fs::NameList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    return names;
}

// The open folder's lists, read and then kept in step by the watch's names, for a folder the plain form would
// take for its neighbour.
TEST_F(FolderWatchWindowsTest, ContentsOfTheFolderNamedFollowIt)
{
    File(L"t\\in-t.mdl");
    File(L"t.\\m.mdl");
    FolderAnswers answers;
    fs::FolderContents contents{answers.bell()};
    ASSERT_EQ(contents.open(Text(L"t.")), fs::FolderContents::Opening::Opened);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"m.mdl"});
    EXPECT_TRUE(contents.folders().empty());

    File(L"t\\other.mdl");
    File(L"t.\\con.mdl");
    Folder(L"t.\\sub.");
    ASSERT_TRUE(::DeleteFileW(LongForm(At(L"t.\\m.mdl")).c_str())) << ::GetLastError();
    // A file made and written, a folder made, a file removed: taken as the window takes them, after the bell.
    const std::vector<fs::FolderContents::RowChange> rows = answers.rows(contents, 3);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"con.mdl"});
    EXPECT_EQ(Names(contents.folders()), std::vector<std::string>{"sub."});
}

} // namespace
