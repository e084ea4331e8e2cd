// The watch on one folder with inotify, on real files: what each change of the folder's entries reports, the
// old folder's changes left behind when another is followed, the folder itself going, the queue running over,
// and no watch at all where the process may open no more files.
#include "ChildProcess.h"
#include "FolderWatch.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs {

// It stands in namespace fs, beside the type it compares, so that argument-dependent lookup finds
// it from within gtest and std::vector. Without it the EXPECT_EQ on whole lists of changes would
// not compile.
bool operator==(const FolderWatch::Change& a, const FolderWatch::Change& b)
{
    return a.kind == b.kind && a.name == b.name;
}

// gtest finds this by the same lookup and prints a failed comparison as "Came a.mdl" instead of
// raw bytes. The kind is used as an index into the table, so the words must stay in the order of
// the enumerators.
void PrintTo(const FolderWatch::Change& change, std::ostream* out)
{
    const char* kinds[] = {"Came", "Went", "Written", "Lost"};
    *out << kinds[static_cast<int>(change.kind)] << ' ' << change.name;
}

} // namespace fs

namespace {

using Change = fs::FolderWatch::Change;
using Changes = std::vector<Change>;

Change Came(const std::string& name)
{
    return {Change::Kind::Came, name};
}

Change Went(const std::string& name)
{
    return {Change::Kind::Went, name};
}

Change Written(const std::string& name)
{
    return {Change::Kind::Written, name};
}

// The name is empty, and equality compares names too, so a reported loss matches only if it names
// no entry.
const Change Lost{Change::Kind::Lost, {}};

// A timeout of 0 asks without waiting. That is enough because inotify queues an event within the
// call that causes it. poll skips a negative descriptor, so a watch that follows nothing gives
// false.
bool Readable(const fs::FolderWatch& watch)
{
    pollfd waiting{static_cast<int>(watch.waitable()), POLLIN, 0};
    return poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0;
}

// "watched" is followed; "elsewhere" is a folder beside it.
struct WatchCase
{
    const char* what;
    // Runs before the folder is followed, so nothing it does may show up in the report.
    std::function<void(const TempTree&)> before;
    // Runs while the folder is followed; only this step's changes are expected.
    std::function<void(const TempTree&)> change;
    // The complete list in order: a missing, additional or swapped change fails the row.
    Changes reported;
};

void PrintTo(const WatchCase& row, std::ostream* out)
{
    *out << row.what;
}

class WatchReports : public testing::TestWithParam<WatchCase>
{
};

TEST_P(WatchReports, EachChangeOfTheFoldersEntries)
{
    TempTree tree;
    tree.folder("watched");
    tree.folder("elsewhere");
    GetParam().before(tree);
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(tree.at("watched")));
    EXPECT_TRUE(watch.following());
    // Checks that the preparation left nothing queued, so that what is taken later comes from the
    // change alone.
    EXPECT_TRUE(watch.take().empty());

    GetParam().change(tree);

    // Taken once and without waiting, as the events are queued by the time the change returns. The
    // second take shows that the first one emptied the queue.
    EXPECT_EQ(watch.take(), GetParam().reported);
    EXPECT_TRUE(watch.take().empty());
    EXPECT_TRUE(watch.following());
}

const auto Nothing = [](const TempTree&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, WatchReports,
    testing::Values(
        // A file is made, then written and closed.
        WatchCase{"file made",
                  Nothing,
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  {Came("a.mdl"), Written("a.mdl")}},
        WatchCase{"folder made", Nothing, [](const TempTree& t) { t.folder("watched/d"); }, {Came("d")}},
        WatchCase{"link made", Nothing, [](const TempTree& t) { t.link("watched/l", t.at("elsewhere")); }, {Came("l")}},
        WatchCase{"file removed",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { t.remove("watched/a.mdl"); },
                  {Went("a.mdl")}},
        WatchCase{"folder and its files removed",
                  [](const TempTree& t) {
                      // The watch covers the folder's own entries and not those below them, so
                      // removing x.mdl on the way to removing d goes unreported and only d is seen
                      // to go.
                      t.folder("watched/d");
                      t.file("watched/d/x.mdl");
                  },
                  [](const TempTree& t) { t.remove("watched/d"); },
                  {Went("d")}},
        WatchCase{"renamed in",
                  [](const TempTree& t) { t.file("elsewhere/a.mdl"); },
                  [](const TempTree& t) { t.rename("elsewhere/a.mdl", "watched/a.mdl"); },
                  {Came("a.mdl")}},
        WatchCase{"renamed out",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { t.rename("watched/a.mdl", "elsewhere/a.mdl"); },
                  {Went("a.mdl")}},
        WatchCase{"renamed within",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { t.rename("watched/a.mdl", "watched/b.txt"); },
                  {Went("a.mdl"), Came("b.txt")}},
        WatchCase{"renamed over another",
                  [](const TempTree& t) {
                      // Both names exist beforehand. The rename replaces b.mdl without a Went for
                      // it: its name just comes again, so a reader of the changes must accept a
                      // Came for a name it already has.
                      t.file("watched/a.mdl");
                      t.file("watched/b.mdl");
                  },
                  [](const TempTree& t) { t.rename("watched/a.mdl", "watched/b.mdl"); },
                  {Went("a.mdl"), Came("b.mdl")}},
        WatchCase{"made and removed",
                  Nothing,
                  [](const TempTree& t) {
                      // The file is gone again before the changes are taken, yet all three are
                      // expected: the watch tells what happened and not what is there now.
                      t.file("watched/a.mdl");
                      t.remove("watched/a.mdl");
                  },
                  {Came("a.mdl"), Written("a.mdl"), Went("a.mdl")}},
        WatchCase{"a file written to",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { t.file("watched/a.mdl", "other bytes"); },
                  {Written("a.mdl")}},
        // What the program's own inspection does: a file opened for reading alone is no change.
        WatchCase{"a file read",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { std::ifstream(t.at("watched/a.mdl")).get(); },
                  {}},
        WatchCase{"a file opened for writing and closed unwritten",
                  [](const TempTree& t) { t.file("watched/a.mdl"); },
                  [](const TempTree& t) { std::ofstream(t.at("watched/a.mdl"), std::ios::in | std::ios::out); },
                  {Written("a.mdl")}},
        WatchCase{"a file made in a subfolder",
                  [](const TempTree& t) { t.folder("watched/sub"); },
                  [](const TempTree& t) { t.file("watched/sub/x.mdl"); },
                  {}},
        WatchCase{"a file made beside the folder", Nothing, [](const TempTree& t) { t.file("elsewhere/x.mdl"); }, {}}));

TEST(FolderWatch, WaitableTurnsReadableWhileChangesWait)
{
    TempTree tree;
    fs::FolderWatch watch;
    EXPECT_EQ(watch.waitable(), -1);
    ASSERT_TRUE(watch.follow(tree.root()));
    ASSERT_GE(watch.waitable(), 0);
    EXPECT_FALSE(Readable(watch));
    tree.file("a.mdl");
    // Stays readable until the changes are taken; asking does not use them up.
    EXPECT_TRUE(Readable(watch));
    EXPECT_EQ(watch.take(), (Changes{Came("a.mdl"), Written("a.mdl")}));
    EXPECT_FALSE(Readable(watch));
    watch.stop();
    EXPECT_FALSE(watch.following());
    EXPECT_EQ(watch.waitable(), -1);
    // Made after the stop, so it must not be reported, even though the folder was followed before.
    tree.file("b.mdl");
    EXPECT_TRUE(watch.take().empty());
}

TEST(FolderWatch, FollowingAnotherFolderLeavesTheOldOnesChangesBehind)
{
    TempTree tree;
    tree.folder("a");
    tree.folder("b");
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(tree.at("a")));
    tree.file("a/before.mdl"); // still queued when the watch moves on
    ASSERT_TRUE(watch.follow(tree.at("b")));
    tree.file("a/after.mdl");
    tree.file("b/b.mdl");
    // Neither a/before.mdl, queued before the move, nor a/after.mdl, made after it, may appear.
    // Names come without their folder, so a leftover would look like an entry of b.
    EXPECT_EQ(watch.take(), (Changes{Came("b.mdl"), Written("b.mdl")}));
}

TEST(FolderWatch, FollowingTheSameFolderAgainReportsOnlyWhatCameAfter)
{
    TempTree tree;
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(tree.root()));
    tree.file("before.mdl");
    // Following again starts afresh even for the same path: had the queue been kept, four changes
    // would come instead of two.
    ASSERT_TRUE(watch.follow(tree.root()));
    tree.file("after.mdl");
    EXPECT_EQ(watch.take(), (Changes{Came("after.mdl"), Written("after.mdl")}));
}

struct GoneCase
{
    const char* what;
    std::function<void(const TempTree&)> change;
    Changes reported;
};

void PrintTo(const GoneCase& row, std::ostream* out)
{
    *out << row.what;
}

class FolderItselfGone : public testing::TestWithParam<GoneCase>
{
};

TEST_P(FolderItselfGone, IsLostAndNothingIsFollowedAfter)
{
    TempTree tree;
    tree.folder("watched");
    // Gives the "removed" row its Went before the Lost; in the "moved away" row the file travels
    // along with its folder and reports nothing.
    tree.file("watched/a.mdl");
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(tree.at("watched")));

    GetParam().change(tree);

    EXPECT_EQ(watch.take(), GetParam().reported);
    EXPECT_FALSE(watch.following());
    EXPECT_EQ(watch.waitable(), -1);
    // Both rows leave the name free, so a new folder can take it. An inotify watch belongs to the
    // folder itself and not to its path, so this one stays unseen until follow is called again.
    tree.folder("watched");
    tree.file("watched/b.mdl");
    EXPECT_TRUE(watch.take().empty());
    EXPECT_TRUE(watch.follow(tree.at("watched")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderItselfGone,
    testing::Values(GoneCase{"removed", [](const TempTree& t) { t.remove("watched"); }, {Went("a.mdl"), Lost}},
                    GoneCase{"moved away", [](const TempTree& t) { t.rename("watched", "moved"); }, {Lost}}));

// The kernel holds a limited number of events for an instance; past it the changes are lost and it says so.
TEST(FolderWatch, AQueueRunOverIsLost)
{
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    // If the limit cannot be read it stays 0 and the test is skipped. The upper bound keeps the
    // number of folders made below reasonable.
    if (!(limitFile >> limit) || limit > 100000)
        GTEST_SKIP() << "the queue holds too many events to run it over here: " << limit;
    TempTree tree;
    fs::FolderWatch watch;
    ASSERT_TRUE(watch.follow(tree.root()));
    // Runs to the limit inclusive, one more than the queue holds: for a limit of 16384 it makes
    // 16385 folders, "0" to "16384". Folders give one change each, where a file would give two.
    for (long i = 0; i <= limit; ++i)
        tree.folder(std::to_string(i));

    const Changes changes = watch.take();

    ASSERT_FALSE(changes.empty());
    // The queue keeps its oldest events and drops the newest, so the list starts with "0" and the
    // single Lost closes it. Unlike a folder that is gone, a queue run over leaves the watch
    // following.
    EXPECT_EQ(changes.back(), Lost);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Lost), 1);
    EXPECT_EQ(changes.front(), Came("0"));
    EXPECT_TRUE(watch.following());
}

TEST(FolderWatch, NoWatchOnWhatIsNoFolder)
{
    TempTree tree;
    tree.file("plain.mdl");
    tree.folder("real");
    fs::FolderWatch watch;
    for (const std::string& path : {tree.at("plain.mdl"), tree.at("missing"), std::string()}) {
        // A real folder is followed first in each round, so the failed follow must also let go of
        // the folder followed before it, which x.mdl then puts to the test.
        ASSERT_TRUE(watch.follow(tree.at("real")));
        EXPECT_FALSE(watch.follow(path)) << path;
        EXPECT_FALSE(watch.following()) << path;
        EXPECT_EQ(watch.waitable(), -1) << path;
        tree.file("real/x.mdl");
        EXPECT_TRUE(watch.take().empty()) << path;
        // Removed so that the next round makes the file anew.
        tree.remove("real/x.mdl");
    }
}

// With the file limit at the files already open, the process can have no inotify instance: the watch follows
// nothing and reports nothing, and the caller shows the folder as it read it.
TEST(FolderWatch, NoWatchWhereTheProcessMayOpenNoMoreFiles)
{
    TempTree tree;
    // The child's verdict reaches the parent as its exit code. The values are cast to int at each
    // return because a lambda with a deduced return type needs the same type throughout.
    enum : int
    {
        Right = 0,
        Followed = 1,
        Reported = 2,
        LimitNotReached = 3,
        CannotLimit = 4
    };
    // The file limit holds for the whole process, so it is lowered in a child and the other tests
    // keep theirs.
    const int code = ExitCodeInChild([&] {
        fs::FolderWatch watch;
        // dup gives the lowest free number, which is all that is wanted of it, so it is closed
        // again at once. With 0, 1 and 2 open it gives 3.
        const int lowestFree = dup(STDERR_FILENO);
        if (lowestFree < 0)
            return int(CannotLimit);
        close(lowestFree);
        rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(CannotLimit);
        // The limit is one above the highest number allowed, so a limit of 3 leaves no number
        // beyond 2. Only the soft limit changes; the hard one is passed back as it was read.
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(CannotLimit);
        // Proves that the limit bites before the watch is judged; otherwise a follow that fails
        // for another reason would pass for the right answer.
        const int probe = inotify_init1(IN_CLOEXEC);
        if (probe >= 0 || errno != EMFILE)
            return int(LimitNotReached);
        if (watch.follow(tree.root()) || watch.following() || watch.waitable() != -1)
            return int(Followed);
        // A change that a working watch would report, so the empty take that follows means
        // something.
        tree.folder("made"); // making a folder takes no descriptor
        return watch.take().empty() ? int(Right) : int(Reported);
    });
    EXPECT_EQ(code, Right);
}

} // namespace
