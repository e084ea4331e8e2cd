// Paths on Linux: the root, the clean full form of a path, and the current folder in that form.
#include "Path.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(FullPath, CleanAndTakenFromTheBase)
{
    struct Row
    {
        const char* path;
        const char* full;
    };
    // In "/a/./b/../c" the "." is dropped and ".." takes "b" away, leaving "/a/c". At the root
    // ".." has no effect. "..b" is an ordinary name, and bytes that are no UTF-8 pass through
    // unchanged.
    for (const Row& row :
         {Row{"/", "/"}, Row{"///", "/"}, Row{"/a/b/", "/a/b"}, Row{"/a/./b/../c", "/a/c"}, Row{"/../..", "/"},
          Row{"c/d", "/base/c/d"}, Row{"", "/base"}, Row{".", "/base"}, Row{"..", "/"}, Row{"/a/..b", "/a/..b"},
          Row{"/a//b", "/a/b"}, Row{"/trailing dot./and blank ", "/trailing dot./and blank "},
          Row{"/caf\xe9/\xff", "/caf\xe9/\xff"}})
        EXPECT_EQ(fs::FullPath(row.path, "/base"), row.full) << '"' << row.path << '"';
}

// The base is cleaned along with the path: "/base/../other/" becomes "/other" before "x" follows.
TEST(FullPath, ABaseWithItsOwnDotsAndSeparators)
{
    EXPECT_EQ(fs::FullPath("x", "/base/../other/"), "/other/x");
    EXPECT_EQ(fs::FullPath("../x", "/"), "/x");
}

// The length is 0 for a path that does not start at the root.
TEST(RootLength, TheRootOfAFullPath)
{
    EXPECT_EQ(fs::RootLength("/"), 1u);
    EXPECT_EQ(fs::RootLength("/home/a"), 1u);
    EXPECT_EQ(fs::RootLength("home/a"), 0u);
    EXPECT_EQ(fs::RootLength(""), 0u);
}

// What CurrentFolder gives in the folder `relative` of `tree`, after `meanwhile` has run there.
std::string CurrentFolderIn(const TempTree& tree, const char* relative, void (*meanwhile)(const TempTree&))
{
    tree.folder(relative);
    char before[4096];
    // Saved before the move, because the way back must not depend on a folder that `meanwhile` may
    // remove.
    EXPECT_NE(getcwd(before, sizeof before), nullptr);
    EXPECT_EQ(chdir(tree.at(relative).c_str()), 0);
    // Runs once the process is inside, so a removal takes away its current folder.
    meanwhile(tree);
    const std::string current = fs::CurrentFolder();
    // The current folder belongs to the whole process, so it is put back before later tests run.
    EXPECT_EQ(chdir(before), 0);
    return current;
}

TEST(CurrentFolder, IsTheFolderTheProcessIsIn)
{
    TempTree tree;
    // Equal as text because the tree's root has its links resolved, as has the path getcwd gives.
    EXPECT_EQ(CurrentFolderIn(tree, "inside", [](const TempTree&) {}), tree.at("inside"));
}

TEST(CurrentFolder, TheRootWhenTheFolderIsGone)
{
    TempTree tree;
    EXPECT_EQ(CurrentFolderIn(tree, "gone", [](const TempTree& t) { t.remove("gone"); }), "/");
}

} // namespace
