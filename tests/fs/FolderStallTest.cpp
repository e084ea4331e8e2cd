// The open folder on a file system that holds its calls back (the stalling test file system), as a share gone
// away or a hung daemon would: an opening whose read does not answer waits with its path and empty lists, and
// fills them once released; another opening meanwhile drops it; one that then fails brings back the folder open
// before; a stat held for a name the watch reports, or a read made again after a lost count, holds up no one
// who takes the folder's answers.
#include "FaultyFileSystem.h"
#include "FolderAnswers.h"
#include "FolderContents.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Call = faulty::Call;
using Opening = fs::FolderContents::Opening;
using Kind = fs::FolderContents::Update::Kind;
using Row = fs::FolderContents::RowChange;

std::vector<std::string> Names(const fs::NameList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    return names;
}

template <class Done> bool WaitUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A folder "near" on a real disk, opened first, and on the stalling file system the folders "slow" (holding
// "a.mdl" and the folder "inner") and "open" (holding "b.mdl").
class StalledFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!stalling.mounted())
            GTEST_SKIP() << "no file system in user space here: " << stalling.why();
        stalling.addFile("slow/a.mdl", {'x'});
        stalling.addFolder("slow/inner");
        stalling.addFile("open/b.mdl", {'x'});
        tree.folder("near");
        tree.file("near/n.mdl");
        ASSERT_EQ(contents.open(tree.at("near")), Opening::Opened);
    }
    void TearDown() override
    {
        if (stalling.mounted())
            stalling.releaseAll();
    }

    std::string at(const std::string& name) const { return stalling.root() + "/" + name; }
    // A link on the disk to a path of the stalling file system, made without looking at what it names.
    void link(const std::string& relative, const std::string& target) const
    {
        ASSERT_EQ(::symlink(target.c_str(), tree.at(relative).c_str()), 0);
    }
    std::optional<Kind> next(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const std::optional<fs::FolderContents::Update> update = answers.next(contents, limit);
        return update ? std::optional<Kind>(update->kind) : std::nullopt;
    }

    faulty::FileSystem stalling;
    TempTree tree;
    FolderAnswers answers;
    fs::FolderContents contents{answers.bell()};
};

TEST_F(StalledFolder, AReadThatDoesNotAnswerWaitsWithItsPathAndFillsOnceReleased)
{
    stalling.stall(Call::Folder, "/slow");
    EXPECT_EQ(contents.open(at("slow")), Opening::Waiting);
    EXPECT_TRUE(contents.waiting());
    EXPECT_EQ(contents.path(), at("slow"));
    EXPECT_TRUE(contents.files().empty());
    EXPECT_TRUE(contents.folders().empty());
    ASSERT_TRUE(WaitUntil([&] { return stalling.held(Call::Folder, "/slow") >= 1; }));
    EXPECT_EQ(contents.take(), std::nullopt);

    stalling.release(Call::Folder, "/slow");
    EXPECT_EQ(next(), Kind::Opened);
    EXPECT_FALSE(contents.waiting());
    EXPECT_EQ(contents.path(), at("slow"));
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"a.mdl"});
    EXPECT_EQ(Names(contents.folders()), std::vector<std::string>{"inner"});
}

TEST_F(StalledFolder, AnotherFolderOpenedMeanwhileDropsTheOneThatWaits)
{
    stalling.stall(Call::Folder, "/slow");
    ASSERT_EQ(contents.open(at("slow")), Opening::Waiting);
    ASSERT_TRUE(WaitUntil([&] { return stalling.held(Call::Folder, "/slow") >= 1; }));
    tree.folder("other");
    tree.file("other/o.mdl");
    ASSERT_EQ(contents.open(tree.at("other")), Opening::Opened);
    EXPECT_FALSE(contents.waiting());

    stalling.release(Call::Folder, "/slow");
    EXPECT_EQ(next(std::chrono::milliseconds(500)), std::nullopt);
    EXPECT_EQ(contents.path(), tree.at("other"));
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"o.mdl"});
}

// The folder that waits drops the one that waited before it; a folder that fails once it answers brings back
// the folder open before any of them, with what changed in it meanwhile.
TEST_F(StalledFolder, AReadThatFailsLaterBringsBackTheFolderOpenBefore)
{
    stalling.stall(Call::Folder, "/slow");
    ASSERT_EQ(contents.open(at("slow")), Opening::Waiting);
    stalling.stall(Call::Stat, "/missing");
    ASSERT_EQ(contents.open(at("missing")), Opening::Waiting);
    EXPECT_EQ(contents.path(), at("missing"));
    tree.file("near/m.mdl");

    stalling.release(Call::Stat, "/missing");
    const std::optional<fs::FolderContents::Update> update = answers.next(contents);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->kind, Kind::Failed);
    EXPECT_EQ(update->folder, at("missing"));
    EXPECT_EQ(contents.path(), tree.at("near"));
    // What changed in it meanwhile is in the lists, or follows.
    while (Names(contents.files()) != std::vector<std::string>{"m.mdl", "n.mdl"} && next())
        ;
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"m.mdl", "n.mdl"}));
    stalling.release(Call::Folder, "/slow");
    EXPECT_EQ(next(std::chrono::milliseconds(500)), std::nullopt);
    EXPECT_EQ(contents.path(), tree.at("near"));
    // Still followed.
    tree.file("near/z.mdl");
    EXPECT_EQ(answers.rows(contents, 1), (std::vector<Row>{{Row::List::Files, true, 2}}));
}

// The stat of a name the watch reported is held (a link on the disk into the stalling file system, which
// looking up what it is follows): the changes wait for it on the folder's thread, and whoever takes them never
// waits, even once every stat of the name takes a second.
TEST_F(StalledFolder, ANameWhoseStatIsHeldHoldsUpTheChangesButNotWhoTakesThem)
{
    stalling.stall(Call::Stat, "/open/b.mdl");
    link("near/linked.mdl", at("open/b.mdl"));
    ASSERT_TRUE(WaitUntil([&] { return stalling.held(Call::Stat, "/open/b.mdl") >= 1; }));
    tree.file("near/after.mdl");
    EXPECT_EQ(answers.next(contents, std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"n.mdl"});

    stalling.delay(Call::Stat, "/open/b.mdl", std::chrono::seconds(1));
    EXPECT_EQ(answers.rows(contents, 2), (std::vector<Row>{{Row::List::Files, true, 0}, {Row::List::Files, true, 0}}));
    EXPECT_EQ(Names(contents.files()), (std::vector<std::string>{"after.mdl", "linked.mdl", "n.mdl"}));
    EXPECT_LT(answers.longestTake(), std::chrono::milliseconds(500));
}

// The open folder replaced by another of its name, holding a link into the stalling file system: the watch
// loses count, and the read made again is held where it asks what the link is.
TEST_F(StalledFolder, AReadMadeAgainThatIsHeldLeavesTheListsAsTheyWereUntilItAnswers)
{
    tree.folder("next");
    link("next/linked.mdl", at("open/b.mdl"));
    stalling.stall(Call::Stat, "/open/b.mdl");
    tree.rename("near", "gone");
    tree.rename("next", "near");
    ASSERT_TRUE(WaitUntil([&] { return stalling.held(Call::Stat, "/open/b.mdl") >= 1; }));
    EXPECT_EQ(answers.next(contents, std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"n.mdl"});

    stalling.release(Call::Stat, "/open/b.mdl");
    EXPECT_EQ(next(), Kind::ReadAgain);
    EXPECT_EQ(Names(contents.files()), std::vector<std::string>{"linked.mdl"});
}

} // namespace
