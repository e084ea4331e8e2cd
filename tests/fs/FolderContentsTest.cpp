// The open folder's lists kept in step with its watch on real files: each change gives the rows a list must
// insert or remove, and leaves the lists as a fresh read of the folder sorts them. What the folder's own
// thread finds reaches the test's thread through its doorbell, as it reaches the window's.
#include "FolderContents.h"
#include "FolderAnswers.h"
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


namespace {

using Row = fs::FolderContents::RowChange;
using List = Row::List;

// Copies the names in list order, so a comparison of two results checks the sorting as well as
// which names are held.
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
    // A failed assertion here returns from this helper alone, and the calling test goes on after
    // it.
    std::optional<fs::FolderEntries> read = fs::ReadFolder(contents.path());
    ASSERT_TRUE(read);
    read->folders.sortCaseless();
    read->files.sortCaseless();
    EXPECT_EQ(Names(contents.folders()), Names(read->folders));
    EXPECT_EQ(Names(contents.files()), Names(read->files));
}

using Opening = fs::FolderContents::Opening;
using Kind = fs::FolderContents::Update::Kind;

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
        ASSERT_EQ(contents.open(tree.root()), Opening::Opened);
        // The changes as the folder's own thread takes them from its watch, here from one of the test's.
        ASSERT_TRUE(watch.follow(tree.root()));
    }

    // What the watch reported since, resolved as the folder's thread resolves it, and applied.
    fs::FolderContents::Applied applyReported() { return contents.apply(fs::Resolve(tree.root(), watch.take())); }

    TempTree tree;
    FolderAnswers answers;
    fs::FolderContents contents{answers.bell()};
    fs::FolderWatch watch;
};

TEST_F(OpenFolder, ShowsTheFolderSorted)
{
    EXPECT_EQ(contents.path(), tree.root());
    EXPECT_FALSE(contents.waiting());
    EXPECT_EQ(Names(contents.folders()), (std::vector<std::string>{"b-dir", "d-dir", "elsewhere"}));
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"b.mdl", "d.mdl"}));
}

// The folder's own thread follows it: what changes reaches the lists on the test's thread, after the bell,
// changes that came together taken together.
TEST_F(OpenFolder, ChangesComeThroughTheBell)
{
    tree.file("c.mdl");
    tree.folder("a-dir");
    tree.remove("b.mdl");
    EXPECT_EQ(answers.rows(contents, 3),
              (std::vector<Row>{{List::Files, true, 1}, {List::Folders, true, 0}, {List::Files, false, 0}}));
    ExpectListsAsRead(contents);
    EXPECT_EQ(contents.take(), std::nullopt);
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

    const fs::FolderContents::Applied applied = applyReported();

    EXPECT_FALSE(applied.lost);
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
    const fs::FolderContents::Applied applied = contents.apply(fs::Resolve(
        tree.root(), {{Change::Kind::Came, "a.mdl"}, {Change::Kind::Lost, {}}, {Change::Kind::Came, "c.mdl"}}));
    EXPECT_TRUE(applied.lost);
    EXPECT_EQ(applied.rows, (std::vector<Row>{{List::Files, true, 0}}));
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"a.mdl", "b.mdl", "d.mdl"}));
}

TEST_F(OpenFolder, ANameNoLongerThereChangesNothing)
{
    using Change = fs::FolderWatch::Change;
    const fs::FolderContents::Applied applied =
        contents.apply(fs::Resolve(tree.root(), {{Change::Kind::Came, "gone.mdl"}, {Change::Kind::Went, "gone.mdl"}}));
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
        ASSERT_EQ(contents.open(tree.at("open")), Opening::Opened);
    }

    // Another folder of the same name takes the place of `folder`, which its old watch cannot see.
    void replace(const std::string& folder)
    {
        tree.rename(folder, folder + "-" + std::to_string(++replaced_));
        tree.folder(folder);
    }

    // The next update's kind, or none when nothing came within `limit`.
    std::optional<Kind> next(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const std::optional<fs::FolderContents::Update> update = answers.next(contents, limit);
        return update ? std::optional<Kind>(update->kind) : std::nullopt;
    }

    TempTree tree;
    FolderAnswers answers;
    fs::FolderContents contents{answers.bell()};

private:
    int replaced_ = 0;
};

TEST_F(LosingCount, TheOpenFolderMovedAwayIsReadAgainAndNoLongerFollowed)
{
    tree.rename("open", "moved");
    // The lists stay as they were until the read is taken.
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"b.mdl"});
    EXPECT_EQ(next(), Kind::ReadAgain);
    EXPECT_TRUE(contents.files().empty());
    EXPECT_EQ(contents.path(), tree.at("open"));
    tree.file("moved/c.mdl");
    EXPECT_EQ(next(std::chrono::milliseconds(300)), std::nullopt);
}

TEST_F(OpenFolder, AFolderThatCannotBeReadLeavesTheOpenOneAndItsWatch)
{
    EXPECT_EQ(contents.open(tree.at("missing")), Opening::Failed);
    EXPECT_EQ(contents.open(tree.at("notes.txt")), Opening::Failed);
    EXPECT_EQ(contents.path(), tree.root());
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"b.mdl", "d.mdl"}));
    tree.file("c.mdl");
    EXPECT_EQ(answers.rows(contents, 1), (std::vector<Row>{{List::Files, true, 1}}));
}

TEST_F(OpenFolder, AnotherFolderOpenedIsFollowedInstead)
{
    tree.file("elsewhere/x.mdl");
    ASSERT_EQ(contents.open(tree.at("elsewhere")), Opening::Opened);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"x.mdl"});
    tree.file("c.mdl");
    tree.file("elsewhere/a.mdl");
    EXPECT_EQ(answers.rows(contents, 1), (std::vector<Row>{{List::Files, true, 0}}));
    ExpectListsAsRead(contents);
    // Nothing of the folder open before comes later.
    EXPECT_EQ(answers.rows(contents, 1, std::chrono::milliseconds(300)), std::vector<Row>{});
}

TEST_F(LosingCount, AFolderReadAgainIsTheOneNowThereSortedAndIsFollowed)
{
    replace("open");
    for (const char* name : {"open/z.mdl", "open/B.mdl", "open/a.mdl"})
        tree.file(name);
    tree.folder("open/sub");
    EXPECT_EQ(next(), Kind::ReadAgain);
    // Made while or after the folder was read: the read holds it, or a change that follows it brings it.
    tree.file("open/during.mdl");
    const std::vector<std::string> all{"a.mdl", "B.mdl", "during.mdl", "z.mdl"};
    while (Names(contents.files()) != all && next())
        ;
    EXPECT_EQ(Names(contents.files()), all);
    EXPECT_EQ(Names(contents.folders()), std::vector<std::string>{"sub"});
    EXPECT_EQ(contents.path(), tree.at("open"));
    // Between "B.mdl" and "during.mdl": names that differ in case alone go by their bytes.
    tree.file("open/b.mdl");
    EXPECT_EQ(answers.rows(contents, 1), (std::vector<Row>{{List::Files, true, 2}}));
    ExpectListsAsRead(contents);
}

TEST_F(LosingCount, AReadOfAFolderOpenedSinceIsDropped)
{
    tree.file("elsewhere/x.mdl");
    ASSERT_EQ(contents.open(tree.at("elsewhere")), Opening::Opened);
    replace("open");
    tree.file("open/late.mdl");
    EXPECT_EQ(next(std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_EQ(contents.path(), tree.at("elsewhere"));
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"x.mdl"});
}

// Each folder opened is followed afresh: the one opened after another lost count is read again in its turn.
TEST_F(LosingCount, EachFolderOpenedIsReadAgainInItsTurn)
{
    replace("open");
    EXPECT_EQ(next(), Kind::ReadAgain);
    ASSERT_EQ(contents.open(tree.at("elsewhere")), Opening::Opened);
    replace("elsewhere");
    tree.file("elsewhere/c.mdl");
    while (Names(contents.files()) != std::vector<std::string>{"c.mdl"} && next())
        ;
    ExpectListsAsRead(contents);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"c.mdl"});
}

TEST_F(LosingCount, AFolderThatCanNoLongerBeReadShowsNothing)
{
    tree.folder("open/sub");
    tree.remove("open"); // the open folder itself, with all it held
    while (!contents.files().empty() && next())
        ;
    EXPECT_TRUE(contents.files().empty());
    EXPECT_TRUE(contents.folders().empty());
}

} // namespace
