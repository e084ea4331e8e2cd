// The open folder's lists kept in step with its watch on real files: each change gives the rows a list must
// insert or remove, and leaves the lists as a fresh read of the folder sorts them.
#include "FolderContents.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fs {

bool operator==(const FolderContents::RowChange& a, const FolderContents::RowChange& b)
{
    return a.list == b.list && a.inserted == b.inserted && a.row == b.row;
}

void PrintTo(const FolderContents::RowChange& row, std::ostream* out)
{
    *out << (row.inserted ? "insert " : "remove ")
         << (row.list == FolderContents::RowChange::List::Folders ? "folder" : "file") << " row " << row.row;
}

} // namespace fs

namespace {

using Row = fs::FolderContents::RowChange;
using List = Row::List;

std::vector<std::string> Names(const fs::NameList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    return names;
}

// What the lists must show: the folder read afresh and sorted.
void ExpectListsAsRead(const fs::FolderContents& contents)
{
    std::optional<fs::FolderEntries> read = fs::ReadFolder(contents.path());
    ASSERT_TRUE(read);
    read->folders.sortCaseless();
    read->files.sortCaseless();
    EXPECT_EQ(Names(contents.folders()), Names(read->folders));
    EXPECT_EQ(Names(contents.files()), Names(read->files));
}

// Counts the reads that ended on their own thread, for the test's thread to wait for, as the window waits for
// its posted message.
class ReadsDone
{
public:
    std::function<void()> signal()
    {
        return [this] {
            const std::lock_guard lock(mutex_);
            ++done_;
            ended_.notify_all();
        };
    }
    bool waitFor(int count)
    {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, std::chrono::seconds(10), [&] { return done_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int done_ = 0;
};

// The open folder holds the folders "b-dir" and "d-dir", the models "b.mdl" and "d.mdl" and "notes.txt".
class OpenFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.folder("b-dir");
        tree.folder("d-dir");
        tree.file("b.mdl");
        tree.file("d.mdl");
        tree.file("notes.txt");
        tree.folder("elsewhere");
        ASSERT_TRUE(contents.open(tree.root()));
    }

    TempTree tree;
    ReadsDone reads;
    fs::FolderContents contents{reads.signal()};
};

TEST_F(OpenFolder, ShowsTheFolderSorted)
{
    EXPECT_EQ(contents.path(), tree.root());
    EXPECT_EQ(Names(contents.folders()), (std::vector<std::string>{"b-dir", "d-dir", "elsewhere"}));
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"b.mdl", "d.mdl"}));
    EXPECT_TRUE(contents.waitable());
}

struct ChangeCase
{
    const char* what;
    std::function<void(const TempTree&)> change;
    std::vector<Row> rows;
    std::vector<std::string> written = {};
};

void PrintTo(const ChangeCase& row, std::ostream* out)
{
    *out << row.what;
}

class ChangesApplied : public OpenFolder, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangesApplied, GiveTheRowsAndLeaveTheListsAsTheFolderIs)
{
    GetParam().change(tree);

    const fs::FolderContents::Applied applied = contents.takeChanges();

    EXPECT_FALSE(applied.lost);
    EXPECT_FALSE(contents.readingAgain());
    EXPECT_EQ(applied.rows, GetParam().rows);
    EXPECT_EQ(applied.written, GetParam().written);
    ExpectListsAsRead(contents);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangesApplied,
    testing::Values(
        ChangeCase{"model made", [](const TempTree& t) { t.file("c.mdl"); }, {{List::Files, true, 1}}, {"c.mdl"}},
        ChangeCase{
            "model in capitals made", [](const TempTree& t) { t.file("A.MDL"); }, {{List::Files, true, 0}}, {"A.MDL"}},
        ChangeCase{"other file made", [](const TempTree& t) { t.file("c.txt"); }, {}},
        ChangeCase{"hidden model made", [](const TempTree& t) { t.file(".c.mdl"); }, {}},
        ChangeCase{"folder made", [](const TempTree& t) { t.folder("c-dir"); }, {{List::Folders, true, 1}}},
        ChangeCase{
            "folder named like a model made", [](const TempTree& t) { t.folder("c.mdl"); }, {{List::Folders, true, 1}}},
        ChangeCase{"link to a folder made",
                   [](const TempTree& t) { t.link("a-link", t.at("d-dir")); },
                   {{List::Folders, true, 0}}},
        ChangeCase{"link to a model made",
                   [](const TempTree& t) { t.link("a.mdl", t.at("d.mdl")); },
                   {{List::Files, true, 0}},
                   {"a.mdl"}},
        ChangeCase{"dangling link made", [](const TempTree& t) { t.link("e.mdl", t.at("nowhere.mdl")); }, {}},
        ChangeCase{"model removed", [](const TempTree& t) { t.remove("d.mdl"); }, {{List::Files, false, 1}}},
        ChangeCase{"folder removed", [](const TempTree& t) { t.remove("b-dir"); }, {{List::Folders, false, 0}}},
        ChangeCase{"other file removed", [](const TempTree& t) { t.remove("notes.txt"); }, {}},
        ChangeCase{
            "renamed .mdl to .txt", [](const TempTree& t) { t.rename("b.mdl", "b.txt"); }, {{List::Files, false, 0}}},
        ChangeCase{"renamed .txt to .mdl",
                   [](const TempTree& t) { t.rename("notes.txt", "notes.mdl"); },
                   {{List::Files, true, 2}},
                   {"notes.mdl"}},
        ChangeCase{"model renamed to another place in the list",
                   [](const TempTree& t) { t.rename("b.mdl", "z.mdl"); },
                   {{List::Files, false, 0}, {List::Files, true, 1}},
                   {"z.mdl"}},
        ChangeCase{"folder moved out",
                   [](const TempTree& t) { t.rename("d-dir", "elsewhere/d-dir"); },
                   {{List::Folders, false, 1}}},
        // The second came for a name the list holds already: a file put over the model.
        ChangeCase{"came twice",
                   [](const TempTree& t) {
                       t.file("c.mdl");
                       t.file("c.part");
                       t.rename("c.part", "c.mdl");
                   },
                   {{List::Files, true, 1}},
                   {"c.mdl"}},
        ChangeCase{"made and removed before the changes were taken",
                   [](const TempTree& t) {
                       t.file("c.mdl");
                       t.remove("c.mdl");
                   },
                   {}},
        ChangeCase{"model replaced by a folder of its name",
                   [](const TempTree& t) {
                       t.remove("d.mdl");
                       t.folder("d.mdl");
                   },
                   {{List::Files, false, 1}, {List::Folders, true, 2}}},
        ChangeCase{"several made in one go",
                   [](const TempTree& t) {
                       t.file("z.mdl");
                       t.file("a.mdl");
                       t.folder("a-dir");
                   },
                   {{List::Files, true, 2}, {List::Files, true, 0}, {List::Folders, true, 0}},
                   {"z.mdl", "a.mdl"}},
        ChangeCase{"model written to", [](const TempTree& t) { t.file("d.mdl", "other bytes"); }, {}, {"d.mdl"}},
        ChangeCase{"other file written to", [](const TempTree& t) { t.file("notes.txt", "other bytes"); }, {}},
        // Saved as editors save: a new file written, then renamed over the model.
        ChangeCase{"another file renamed over a model",
                   [](const TempTree& t) {
                       t.file("d.part", "new bytes");
                       t.rename("d.part", "d.mdl");
                   },
                   {},
                   {"d.mdl"}},
        ChangeCase{"link to a folder renamed over a model",
                   [](const TempTree& t) {
                       t.link("d.part", t.at("b-dir"));
                       t.rename("d.part", "d.mdl");
                   },
                   {{List::Files, false, 1}, {List::Folders, true, 2}}},
        ChangeCase{"dangling link renamed over a model",
                   [](const TempTree& t) {
                       t.link("d.part", t.at("nowhere.mdl"));
                       t.rename("d.part", "d.mdl");
                   },
                   {{List::Files, false, 1}}}));

TEST_F(OpenFolder, LostStopsApplyingTheRest)
{
    using Change = fs::FolderWatch::Change;
    tree.file("a.mdl");
    tree.file("c.mdl");
    const fs::FolderContents::Applied applied =
        contents.apply({{Change::Kind::Came, "a.mdl"}, {Change::Kind::Lost, {}}, {Change::Kind::Came, "c.mdl"}});
    EXPECT_TRUE(applied.lost);
    EXPECT_EQ(applied.rows, (std::vector<Row>{{List::Files, true, 0}}));
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"a.mdl", "b.mdl", "d.mdl"}));
}

TEST_F(OpenFolder, ANameNoLongerThereChangesNothing)
{
    using Change = fs::FolderWatch::Change;
    const fs::FolderContents::Applied applied =
        contents.apply({{Change::Kind::Came, "gone.mdl"}, {Change::Kind::Went, "gone.mdl"}});
    EXPECT_FALSE(applied.lost);
    EXPECT_TRUE(applied.rows.empty());
    ExpectListsAsRead(contents);
}

// The open folder "open", holding "b.mdl", which a test makes its watch lose count of.
class LosingCount : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.folder("open");
        tree.file("open/b.mdl");
        tree.folder("elsewhere");
        ASSERT_TRUE(contents.open(tree.at("open")));
    }

    // Another folder of the same name takes the place of `folder`, which its old watch cannot see.
    void replace(const std::string& folder)
    {
        tree.rename(folder, folder + "-" + std::to_string(++replaced_));
        tree.folder(folder);
    }

    TempTree tree;
    ReadsDone reads;
    fs::FolderContents contents{reads.signal()};

private:
    int replaced_ = 0;
};

TEST_F(LosingCount, TheOpenFolderMovedAwayIsReadAgainAndNoLongerFollowed)
{
    tree.rename("open", "moved");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    EXPECT_TRUE(contents.readingAgain());
    // The lists stay as they were until the read is taken, and no change is taken meanwhile.
    EXPECT_FALSE(contents.waitable());
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"b.mdl"});
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    ASSERT_TRUE(reads.waitFor(1));
    EXPECT_TRUE(contents.takeReadAgain());
    EXPECT_TRUE(contents.files().empty());
    EXPECT_FALSE(contents.waitable());
}

TEST_F(OpenFolder, AFolderThatCannotBeReadLeavesTheOpenOneAndItsWatch)
{
    EXPECT_FALSE(contents.open(tree.at("missing")));
    EXPECT_FALSE(contents.open(tree.at("notes.txt")));
    EXPECT_EQ(contents.path(), tree.root());
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"b.mdl", "d.mdl"}));
    tree.file("c.mdl");
    EXPECT_EQ(contents.takeChanges().rows, (std::vector<Row>{{List::Files, true, 1}}));
}

TEST_F(OpenFolder, AnotherFolderOpenedIsFollowedInstead)
{
    tree.file("elsewhere/x.mdl");
    ASSERT_TRUE(contents.open(tree.at("elsewhere")));
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"x.mdl"});
    tree.file("c.mdl");
    tree.file("elsewhere/a.mdl");
    EXPECT_EQ(contents.takeChanges().rows, (std::vector<Row>{{List::Files, true, 0}}));
    ExpectListsAsRead(contents);
}

TEST_F(LosingCount, AFolderReadAgainIsTheOneNowThereSortedAndIsFollowed)
{
    replace("open");
    for (const char* name : {"open/z.mdl", "open/B.mdl", "open/a.mdl"})
        tree.file(name);
    tree.folder("open/sub");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    EXPECT_TRUE(contents.readingAgain());
    // A change while the folder is read again is not taken into the old lists, and not waited for: it waits for
    // the read, which may hold it already.
    EXPECT_FALSE(contents.waitable());
    tree.file("open/during.mdl");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    ASSERT_TRUE(reads.waitFor(1));
    EXPECT_TRUE(contents.takeReadAgain());
    EXPECT_FALSE(contents.readingAgain());
    ASSERT_TRUE(contents.waitable());
    contents.takeChanges();
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"a.mdl", "B.mdl", "during.mdl", "z.mdl"}));
    EXPECT_EQ(Names(contents.folders()), std::vector<std::string>{"sub"});
    EXPECT_EQ(contents.path(), tree.at("open"));
    ASSERT_TRUE(contents.waitable());
    // Between "B.mdl" and "during.mdl": names that differ in case alone go by their bytes.
    tree.file("open/b.mdl");
    EXPECT_EQ(contents.takeChanges().rows, (std::vector<Row>{{List::Files, true, 2}}));
    ExpectListsAsRead(contents);
}

TEST_F(LosingCount, AReadOfAFolderOpenedSinceIsDropped)
{
    replace("open");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    tree.file("elsewhere/x.mdl");
    ASSERT_TRUE(contents.open(tree.at("elsewhere")));
    EXPECT_FALSE(contents.readingAgain());
    ASSERT_TRUE(reads.waitFor(1));
    EXPECT_FALSE(contents.takeReadAgain());
    EXPECT_EQ(contents.path(), tree.at("elsewhere"));
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"x.mdl"});
    EXPECT_FALSE(contents.takeReadAgain());
}

// The folder opened since the read began loses count too while that read is under way: its own read follows.
TEST_F(LosingCount, AReadAskedForDuringOneFollowsIt)
{
    replace("open");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    ASSERT_TRUE(contents.open(tree.at("elsewhere")));
    replace("elsewhere");
    tree.file("elsewhere/c.mdl");
    EXPECT_TRUE(contents.takeChanges().rows.empty());
    ASSERT_TRUE(reads.waitFor(1));
    EXPECT_FALSE(contents.takeReadAgain());
    EXPECT_TRUE(contents.readingAgain());
    ASSERT_TRUE(reads.waitFor(2));
    EXPECT_TRUE(contents.takeReadAgain());
    EXPECT_FALSE(contents.readingAgain());
    ExpectListsAsRead(contents);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"c.mdl"});
}

TEST_F(LosingCount, AFolderThatCanNoLongerBeReadShowsNothing)
{
    tree.folder("open/sub");
    tree.remove("open"); // the open folder itself, with all it held
    contents.takeChanges();
    EXPECT_TRUE(contents.readingAgain());
    ASSERT_TRUE(reads.waitFor(1));
    EXPECT_TRUE(contents.takeReadAgain());
    EXPECT_TRUE(contents.files().empty());
    EXPECT_TRUE(contents.folders().empty());
}

} // namespace
