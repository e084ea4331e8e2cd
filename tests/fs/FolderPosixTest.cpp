// Reading a real folder on Linux: folders and links to them, model files in any case and links to them, and
// nothing hidden, dangling or of another kind; the kind of a single entry as a watch asks it.
#include "ChildProcess.h"
#include "Folder.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <grp.h>

#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> Sorted(fs::NameList list)
{
    list.sortCaseless();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    return names;
}

// Every kind of entry the lists must tell apart.
class FolderOfEveryKind : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.folder("sub");
        tree.folder("Zeta");
        tree.folder("folder.mdl");
        tree.folder(".hidden");
        tree.file("a.mdl");
        tree.file("B.MDL");
        tree.file("c.Mdl");
        tree.file("caf\xe9.mdl"); // no UTF-8: the bytes as they are
        tree.file("d.txt");
        tree.file(".hidden.mdl");
        tree.file(".mdl");
        ASSERT_EQ(mkfifo(tree.at("pipe.mdl").c_str(), 0644), 0);
        tree.link("to-sub", tree.at("sub"));
        tree.link("to-hidden", tree.at(".hidden"));
        tree.link("to-a.mdl", tree.at("a.mdl"));
        tree.link("to-d.mdl", tree.at("d.txt"));
        tree.link("to-pipe.mdl", tree.at("pipe.mdl"));
        tree.link("dead.mdl", tree.at("nowhere"));
        tree.link("dead-folder", tree.at("nowhere/"));
        tree.link("loop", tree.at("loop"));
    }

    TempTree tree;
};

TEST_F(FolderOfEveryKind, ReadGivesFoldersAndModelFilesFollowingLinks)
{
    const std::optional<fs::FolderEntries> entries = fs::ReadFolder(tree.root());
    ASSERT_TRUE(entries);
    EXPECT_EQ(Sorted(entries->folders), (std::vector<std::string>{"folder.mdl", "sub", "to-hidden", "to-sub", "Zeta"}));
    EXPECT_EQ(Sorted(entries->files),
              (std::vector<std::string>{"a.mdl", "B.MDL", "c.Mdl", "caf\xe9.mdl", "to-a.mdl", "to-d.mdl"}));
}

TEST_F(FolderOfEveryKind, ReadOfAFolderGivenWithATrailingSeparatorOrThroughALink)
{
    tree.folder("sub/inner");
    tree.file("sub/x.mdl");
    for (const std::string& path : {tree.at("sub") + "/", tree.at("to-sub")}) {
        const std::optional<fs::FolderEntries> entries = fs::ReadFolder(path);
        ASSERT_TRUE(entries) << path;
        EXPECT_EQ(Sorted(entries->folders), std::vector<std::string>{"inner"}) << path;
        EXPECT_EQ(Sorted(entries->files), std::vector<std::string>{"x.mdl"}) << path;
    }
}

struct KindCase
{
    const char* name;
    std::optional<fs::EntryKind> kind;
};

void PrintTo(const KindCase& row, std::ostream* out)
{
    *out << row.name;
}

class KindOfEntry : public FolderOfEveryKind, public testing::WithParamInterface<KindCase>
{
};

TEST_P(KindOfEntry, IsWhatTheEntryIsFollowingLinks)
{
    EXPECT_EQ(fs::KindOf(tree.root(), GetParam().name), GetParam().kind);
}

// KindOf does not judge names by their ending: that is the lists' business.
INSTANTIATE_TEST_SUITE_P(
    Table, KindOfEntry,
    testing::Values(KindCase{"sub", fs::EntryKind::Folder}, KindCase{"folder.mdl", fs::EntryKind::Folder},
                    KindCase{"to-sub", fs::EntryKind::Folder}, KindCase{"a.mdl", fs::EntryKind::RegularFile},
                    KindCase{"d.txt", fs::EntryKind::RegularFile}, KindCase{"to-a.mdl", fs::EntryKind::RegularFile},
                    KindCase{"pipe.mdl", std::nullopt}, KindCase{"to-pipe.mdl", std::nullopt},
                    KindCase{"dead.mdl", std::nullopt}, KindCase{"loop", std::nullopt},
                    KindCase{"missing", std::nullopt}, KindCase{".hidden", std::nullopt},
                    KindCase{".hidden.mdl", std::nullopt}, KindCase{"", std::nullopt},
                    KindCase{"sub/..", std::nullopt}));

TEST(ReadFolder, NothingForAFolderThatCannotBeRead)
{
    TempTree tree;
    tree.file("plain.mdl");
    EXPECT_FALSE(fs::ReadFolder(tree.at("missing")));
    EXPECT_FALSE(fs::ReadFolder(tree.at("plain.mdl")));
    EXPECT_FALSE(fs::ReadFolder(""));
}

// A folder its reader has no right to read. The superuser may read any folder, so the check runs
// in a child that drops to an unprivileged user where the tests run with that right.
TEST(ReadFolder, NothingForAFolderWithoutTheRightToReadIt)
{
    TempTree tree;
    tree.folder("locked");
    tree.file("locked/a.mdl");
    tree.folder("open");
    ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.at("locked").c_str(), 0), 0);
    enum : int
    {
        Right = 0,
        ReadLocked = 1,
        CannotReadOpen = 2,
        CannotDrop = 3
    };
    const int code = ExitCodeInChild([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return int(CannotDrop);
        if (!fs::ReadFolder(tree.at("open")))
            return int(CannotReadOpen);
        return fs::ReadFolder(tree.at("locked")) ? int(ReadLocked) : int(Right);
    });
    chmod(tree.at("locked").c_str(), 0755);
    if (code == CannotDrop)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(code, Right);
}

} // namespace
