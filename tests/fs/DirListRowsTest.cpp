// The directory list's rows for a real open folder: the folders from the root of the drive that holds it down
// to it, each with its text, path and depth, then its subfolders, as both windows show them.
#include "DirListRows.h"
#include "FolderContents.h"
#include "Path.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

struct RowsCase
{
    const char* name;
    std::vector<std::string> drives; // folders of the tree that are drives, besides the system root's
    std::string open;                // relative to the tree
    // The rows up to the open folder's: "@x" is the full path of the tree's "x", "#" the system root that the
    // tree lies under, followed by the rows of the folders down to the tree's root.
    std::vector<std::string> lead;
};

void PrintTo(const RowsCase& row, std::ostream* out)
{
    *out << row.name;
}

// The rows that `lead` stands for in `tree`.
std::vector<std::string> Expected(const TempTree& tree, const std::vector<std::string>& lead)
{
    std::vector<std::string> rows;
    for (const std::string& row : lead) {
        if (row == "#") {
            const std::string& root = tree.root();
            const std::vector<fs::PathStep> steps = fs::StepsFromRoot(root, fs::RootLength(root));
            for (const fs::PathStep& step : steps)
                rows.push_back(root.substr(step.nameStart, step.end - step.nameStart));
        } else if (row.front() == '@') {
            rows.push_back(fs::FullPath(tree.at(row.substr(1)), tree.root()));
        } else {
            rows.push_back(row);
        }
    }
    return rows;
}

class DirListRowsOf : public testing::TestWithParam<RowsCase>
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"a", "a/b", "a/b/Sub", "a/b/other", "a/b/.hidden"})
            tree.folder(folder);
        tree.file("a/b/m.mdl");
    }

    TempTree tree;
    fs::FolderContents contents{nullptr}; // its answers are not taken here
};

TEST_P(DirListRowsOf, LeadFromTheDrivesRootThenSubfolders)
{
    const RowsCase& row = GetParam();
    // The system's drive that holds the tree (not the system's own list, where the temporary folder may be a
    // drive of its own).
    std::vector<fs::Drive> drives{{tree.root().substr(0, fs::RootLength(tree.root())), {}}};
    for (const std::string& drive : row.drives)
        drives.push_back({fs::FullPath(tree.at(drive), tree.root()), {}});
    fs::DirListRows rows(contents, drives);
    const std::string folder = fs::FullPath(tree.at(row.open), tree.root());
    ASSERT_EQ(fs::FolderContents::Opening::Opened, contents.open(folder));
    rows.follow();

    const std::vector<std::string> lead = Expected(tree, row.lead);
    ASSERT_EQ(rows.openRow(), lead.size() - 1);
    std::vector<std::string> subfolders;
    for (std::size_t i = 0; i < contents.folders().size(); ++i)
        subfolders.emplace_back(contents.folders()[i]);
    ASSERT_EQ(rows.count(), lead.size() + subfolders.size());

    std::string above; // the path of the row above
    for (std::size_t i = 0; i < lead.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.text(i), lead[i]);
        EXPECT_TRUE(rows.leadsToOpen(i));
        EXPECT_EQ(rows.depth(i), i);
        // Each row's folder is the one above with the row's text joined to it, down to the open folder.
        EXPECT_EQ(rows.path(i), i == 0 ? lead[0] : fs::Join(above, lead[i]));
        above = rows.path(i);
    }
    EXPECT_EQ(above, folder);
    for (std::size_t i = 0; i < subfolders.size(); ++i) {
        const std::size_t at = rows.subfolderRow(i);
        SCOPED_TRACE(subfolders[i]);
        EXPECT_EQ(at, lead.size() + i);
        EXPECT_EQ(rows.text(at), subfolders[i]);
        EXPECT_FALSE(rows.leadsToOpen(at));
        EXPECT_EQ(rows.depth(at), lead.size());
        EXPECT_EQ(rows.path(at), fs::Join(folder, subfolders[i]));
    }
    EXPECT_EQ(rows.text(rows.count()), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DirListRowsOf,
                         testing::Values(RowsCase{"on the system's drive", {}, "a/b", {"#", "a", "b"}},
                                         RowsCase{"below a drive of its own", {"a"}, "a/b", {"@a", "b"}},
                                         RowsCase{"the innermost of two drives", {"", "a"}, "a/b", {"@a", "b"}},
                                         RowsCase{"a drive's root itself", {"a/b"}, "a/b", {"@a/b"}},
                                         RowsCase{"beside a drive", {"a/b/Sub"}, "a/b", {"#", "a", "b"}}),
                         [](const testing::TestParamInfo<RowsCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The rows follow the folder open now, and its subfolders as they come and go.
TEST(DirListRows, FollowTheFolderAndItsSubfolders)
{
    TempTree tree;
    tree.folder("a");
    tree.folder("a/x");
    tree.folder("c");
    fs::FolderContents contents{nullptr}; // its answers are not taken here
    const std::vector<fs::Drive> drives{{fs::FullPath(tree.at("a"), tree.root()), {}},
                                        {fs::FullPath(tree.at("c"), tree.root()), {}}};
    fs::DirListRows rows(contents, drives);
    ASSERT_EQ(fs::FolderContents::Opening::Opened, contents.open(fs::FullPath(tree.at("a"), tree.root())));
    rows.follow();
    EXPECT_EQ(rows.count(), 2u);
    EXPECT_EQ(rows.text(1), "x");

    ASSERT_EQ(fs::FolderContents::Opening::Opened, contents.open(fs::FullPath(tree.at("c"), tree.root())));
    rows.follow();
    EXPECT_EQ(rows.count(), 1u);
    EXPECT_EQ(rows.text(0), fs::FullPath(tree.at("c"), tree.root()));
}

} // namespace
