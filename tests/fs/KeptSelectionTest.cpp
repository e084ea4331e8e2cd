// The file list's selection kept by name through the open folder's changes: after each, the selected file is
// found at its row wherever the changes moved it, or it is gone and none is selected.
#include "KeptSelection.h"
#include "FolderContents.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

fs::NameList Sorted(const std::vector<std::string>& names)
{
    fs::NameList list;
    for (const std::string& name : names)
        list.append(name);
    list.sortCaseless();
    return list;
}

void Insert(fs::NameList& list, const std::string& name)
{
    list.insert(list.find(name).row, name);
}

void Erase(fs::NameList& list, const std::string& name)
{
    list.erase(list.find(name).row);
}

struct SelectionCase
{
    const char* what;
    std::string selected; // in the list "b.mdl", "d.mdl", "f.mdl"
    std::function<void(fs::NameList&)> change;
    std::optional<std::size_t> row; // where the selected file stands after the change
    bool gone;
};

void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.what;
}

class KeptSelectionThrough : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(KeptSelectionThrough, FindsTheSelectedFileOrSaysItIsGone)
{
    const SelectionCase& row = GetParam();
    fs::NameList files = Sorted({"f.mdl", "b.mdl", "d.mdl"});
    fs::KeptSelection selection(files);
    selection.select(files.find(row.selected).row);
    row.change(files);

    const fs::KeptSelection::Place place = selection.follow();
    EXPECT_EQ(place.row, row.row);
    EXPECT_EQ(place.gone, row.gone);
    EXPECT_EQ(selection.name(), row.gone ? std::nullopt : std::optional<std::string>(row.selected));
    // Once gone, it stays gone: none is selected, whatever comes back.
    if (row.gone) {
        Insert(files, row.selected);
        EXPECT_FALSE(selection.follow().row);
        EXPECT_FALSE(selection.follow().gone);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptSelectionThrough,
    testing::Values(
        SelectionCase{"nothing changed", "d.mdl", [](fs::NameList&) {}, 1, false},
        SelectionCase{"a file came before it", "d.mdl", [](fs::NameList& l) { Insert(l, "a.mdl"); }, 2, false},
        SelectionCase{"a file came after it", "d.mdl", [](fs::NameList& l) { Insert(l, "e.mdl"); }, 1, false},
        SelectionCase{"a file before it went", "d.mdl", [](fs::NameList& l) { Erase(l, "b.mdl"); }, 0, false},
        SelectionCase{"a file after it went", "b.mdl", [](fs::NameList& l) { Erase(l, "f.mdl"); }, 0, false},
        SelectionCase{"it went", "d.mdl", [](fs::NameList& l) { Erase(l, "d.mdl"); }, std::nullopt, true},
        SelectionCase{"it went and came back", "d.mdl",
                      [](fs::NameList& l) {
                          Erase(l, "d.mdl");
                          Insert(l, "c.mdl");
                          Insert(l, "d.mdl");
                      },
                      2, false},
        SelectionCase{"only its letter case stayed", "d.mdl",
                      [](fs::NameList& l) {
                          Erase(l, "d.mdl");
                          Insert(l, "D.mdl");
                      },
                      std::nullopt, true},
        SelectionCase{"read again, others in its place", "f.mdl",
                      [](fs::NameList& l) {
                          l = Sorted({"z.mdl", "F.mdl", "f.mdl", "a.mdl", "c.mdl"});
                      },
                      3, false},
        SelectionCase{"read again without it", "b.mdl", [](fs::NameList& l) { l = Sorted({"a.mdl"}); }, std::nullopt,
                      true}));

TEST(KeptSelection, NoneSelectedIsNowhereAndNeverGone)
{
    fs::NameList files = Sorted({"a.mdl"});
    fs::KeptSelection selection(files);
    EXPECT_FALSE(selection.follow().row);
    EXPECT_FALSE(selection.follow().gone);
    selection.select(0);
    selection.clear();
    Erase(files, "a.mdl");
    EXPECT_FALSE(selection.follow().gone);
    EXPECT_FALSE(selection.name());
}

// A row followed through rows that came and went before, at and after it, in either list.
TEST(RowAfter, MovesWithTheRowsBeforeItAndEndsWithItsOwn)
{
    using Row = fs::FolderContents::RowChange;
    using List = Row::List;
    EXPECT_EQ(fs::RowAfter(3, {}, List::Files), 3u);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, true, 3}}, List::Files), 4u);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, true, 4}}, List::Files), 3u);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, false, 1}}, List::Files), 2u);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, false, 5}}, List::Files), 3u);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, false, 3}}, List::Files), std::nullopt);
    // Each change as the row stood when it came: one before it, then the row itself at its new place.
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, true, 0}, {List::Files, false, 4}}, List::Files), std::nullopt);
    EXPECT_EQ(fs::RowAfter(3, {{List::Files, false, 0}, {List::Files, false, 3}}, List::Files), 2u);
    // The other list's rows move none of this one's.
    EXPECT_EQ(fs::RowAfter(3, {{List::Folders, false, 3}, {List::Folders, true, 0}}, List::Files), 3u);
}

} // namespace
