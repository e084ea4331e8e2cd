// The lists' order and the name list kept in it: the caseless order on names that differ only in case, beyond
// ASCII and of bytes that are no UTF-8; sorting in that order; and rows found, inserted and erased in it.
#include "Folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the rows in order into strings of their own, so a whole list can be compared in one check
// and the result stays valid however the list changes afterwards.
std::vector<std::string> Names(const fs::NameList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    return names;
}

// One pair of names for the order: `before` must go strictly before `after`, so the two may never
// be the same bytes.
struct OrderCase
{
    // Label of the row, shown when a check fails.
    const char* what;
    std::string before;
    std::string after;
};

// GoogleTest finds this through the namespace of OrderCase, so it has to stay beside the type. It
// prints the label because many of the names are not valid UTF-8 and would be unreadable in the
// output.
void PrintTo(const OrderCase& row, std::ostream* out)
{
    *out << row.what;
}

class CaselessOrder : public testing::TestWithParam<OrderCase>
{
};

// Checks each pair through both routes to the order: the direct comparison and the sort of a list.
TEST_P(CaselessOrder, PutsTheFirstNameFirst)
{
    const OrderCase& row = GetParam();
    // Together the three checks ask for a strict order: one way true, the other way false, and no
    // name before itself. std::sort and std::lower_bound, used further down with the same
    // comparison, have undefined behaviour without that.
    EXPECT_TRUE(fs::CaselessBefore(row.before, row.after));
    EXPECT_FALSE(fs::CaselessBefore(row.after, row.before));
    EXPECT_FALSE(fs::CaselessBefore(row.before, row.before));

    // The names go in the wrong way round, so a sort that left the rows alone would fail here.
    fs::NameList list;
    list.append(row.after);
    list.append(row.before);
    list.sortCaseless();
    EXPECT_EQ(Names(list), (std::vector<std::string>{row.before, row.after}));
}

// Each row's first name goes before its second; where the bytes alone would put them the other way round,
// that is said.
INSTANTIATE_TEST_SUITE_P(
    Table, CaselessOrder,
    testing::Values(OrderCase{"capital later in the alphabet, against bytes", "apple", "Banana"},
                    OrderCase{"lower case later in the alphabet", "Apple", "banana"},
                    OrderCase{"only the case differs: by bytes", "ABC", "abc"},
                    OrderCase{"only the case of one letter differs", "readMe", "readme"},
                    OrderCase{"a prefix first", "data", "Data2"}, OrderCase{"the empty name first", "", "a"},
                    OrderCase{"punctuation between the cases, against bytes", "a_b", "aB"},
                    OrderCase{"digits before letters", "9lives", "Alpha"},
                    OrderCase{"two-byte capital folded, against bytes",
                              "\xc3\xa4"
                              "b",
                              "\xc3\x84"
                              "c"},
                    OrderCase{"two-byte letters differing only in case", "\xc3\x84pfel", "\xc3\xa4pfel"},
                    OrderCase{"Greek capital folded, against bytes",
                              "\xcf\x89"
                              "a",
                              "\xce\xa9mega"},
                    OrderCase{"Cyrillic capital folded, against bytes", "\xd0\xb0\xd0\xb1", "\xd0\x91\xd0\xb0"},
                    OrderCase{"four-byte character after the others", "\xe2\x82\xac", "\xf0\x9f\x93\x81"},
                    OrderCase{"ASCII before what lies beyond", "zebra", "\xc3\x84rger"},
                    OrderCase{"folded rest after an ASCII prefix", "ab\xc3\xa4x", "AB\xc3\x84y"},
                    OrderCase{"invalid bytes kept, the case around them folded", "A\xff", "a\xff"},
                    OrderCase{"a lone lead byte as it is", "\xc3x", "\xc3\xa4"},
                    OrderCase{"a Latin-1 byte is no letter to fold", "\xc4x", "\xe4"},
                    OrderCase{"an overlong form is no character", "\xc0\xaf", "\xc1\x81"},
                    OrderCase{"an encoded surrogate is no character", "\xed\xa0\x80", "\xed\xb2\x80"}));

// The keys sortCaseless makes once and the comparison CaselessBefore makes on the fly give one order, on names
// mixing the cases, ASCII, letters beyond it and bytes of no character.
TEST(CaselessSort, AgreesWithTheComparisonOnManyNames)
{
    // Both cases of two letters beyond ASCII stand beside bytes that form no character. No piece
    // starts with a continuation byte, so the lone "\xc3" stays incomplete whatever piece follows
    // it.
    const std::vector<std::string> pieces{"a",        "A",        "b",        "B",        "_",    "0",    ".",
                                          "\xc3\xa4", "\xc3\x84", "\xce\xa9", "\xcf\x89", "\xff", "\xc3", "Zz"};
    // A fixed seed gives the same names on each run. The numbers are reduced with % because the
    // results of the standard distributions differ between library implementations.
    std::mt19937 random(7);
    std::vector<std::string> names;
    fs::NameList list;
    for (int i = 0; i < 4000; ++i) {
        // Every third name shares a 14-byte start, so those names can be told apart only by what
        // comes after it.
        std::string name(i % 3 == 0 ? "Shared_Prefix_" : "");
        // Zero to five pieces, so empty names and duplicates can come up. Duplicates do no harm to
        // the comparison below: equal strings can't be told apart, whichever one a sort puts
        // first.
        const int length = static_cast<int>(random() % 6);
        for (int j = 0; j < length; ++j)
            name += pieces[random() % pieces.size()];
        names.push_back(name);
        list.append(name);
    }
    // The expected order comes from CaselessBefore alone. It has to rank any two differing names,
    // as it does by bytes when only the case differs; a tie between them could come out
    // differently in the two sorts.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return fs::CaselessBefore(a, b); });
    list.sortCaseless();
    EXPECT_EQ(Names(list), names);
}

// Names inserted one at a time at the rows find gives, then erased, as a watch reports them: the list stays in
// the order a sort gives and reads the same names even as erased names' bytes are dropped.
TEST(NameListRows, InsertAndEraseKeepTheOrder)
{
    // 7919 and 300 have no common factor, so i * 7919 % 300 takes each value from 0 to 299 once
    // and no two names are equal, even without regard to case. For example, i = 1 gives "Namex119"
    // and i = 2 gives "namexx238". The checks on `found` below depend on this.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back((i % 2 ? "Name" : "name") + std::string(static_cast<std::size_t>(i % 17), 'x') +
                        std::to_string(i * 7919 % 300) + (i % 5 == 0 ? "\xc3\x84" : ""));
    std::mt19937 random(11);
    // Shuffled so that the insertions, and later the erasures, hit rows all over the list and not
    // just its end.
    std::shuffle(names.begin(), names.end(), random);

    fs::NameList list;
    for (const std::string& name : names) {
        // The row holds only for the list as it is now, so find runs again before each insert. The
        // first round asks an empty list.
        const fs::NameList::Place place = list.find(name);
        ASSERT_FALSE(place.found) << name;
        list.insert(place.row, name);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return fs::CaselessBefore(a, b); });
    ASSERT_EQ(Names(list), sorted);
    // As the names are distinct, each has exactly one row that find may give.
    for (std::size_t row = 0; row < sorted.size(); ++row) {
        const fs::NameList::Place place = list.find(sorted[row]);
        EXPECT_TRUE(place.found);
        EXPECT_EQ(place.row, row);
    }

    // Enough erased that the dead bytes outweigh the live ones, with names inserted in between.
    for (std::size_t i = 0; i < 250; ++i) {
        // A reference into `names`, which this loop leaves unchanged; it stays valid while
        // `sorted` shrinks and grows.
        const std::string& gone = names[i];
        const fs::NameList::Place place = list.find(gone);
        ASSERT_TRUE(place.found) << gone;
        list.erase(place.row);
        // Matches exact bytes. The name is sure to be there, since `sorted` loses each name only
        // in that name's own round.
        sorted.erase(std::find(sorted.begin(), sorted.end(), gone));
        // True for i = 0, 50, 100, 150 and 200. The new names start with "c" and so go in ahead of
        // all the others, which moves every remaining row.
        if (i % 50 == 0) {
            const std::string came = "came" + std::to_string(i);
            list.insert(list.find(came).row, came);
            // lower_bound needs the very comparison `sorted` was sorted with; it gives the first
            // name that does not go before the new one.
            sorted.insert(
                std::lower_bound(sorted.begin(), sorted.end(), came,
                                 [](const std::string& a, const std::string& b) { return fs::CaselessBefore(a, b); }),
                came);
        }
        // Compared after each erasure and not just at the end, so a failure points to the step at
        // which the names went wrong.
        ASSERT_EQ(Names(list), sorted) << "after erasing " << gone;
    }
    // The first name was erased in the first round and has not come back.
    EXPECT_FALSE(list.find(names.front()).found);
}

// A find matches exact bytes, though the order ignores case at first, so a name that differs only
// in case is missing and has a row of its own.
TEST(NameListRows, FindGivesTheInsertionPointOfAMissingName)
{
    fs::NameList list;
    for (const char* name : {"b", "D", "f"})
        list.append(name);
    list.sortCaseless();
    struct Row
    {
        const char* name;
        std::size_t row;
        bool found;
    };
    // The list reads b, D, f. "B" goes before "b" by bytes, so it belongs at row 0; "d" goes after
    // "D", so it belongs at row 2. "g" goes after all of them and gets row 3, the size of the
    // list, which is a valid place to insert.
    for (const Row& want : {Row{"a", 0, false}, Row{"b", 0, true}, Row{"B", 0, false}, Row{"c", 1, false},
                            Row{"d", 2, false}, Row{"D", 1, true}, Row{"g", 3, false}}) {
        // Whatever the name, an empty list gives row 0 and nothing found.
        const fs::NameList::Place place = fs::NameList().find(want.name);
        EXPECT_EQ(place.row, 0u);
        EXPECT_FALSE(place.found);
        const fs::NameList::Place in = list.find(want.name);
        EXPECT_EQ(in.row, want.row) << want.name;
        EXPECT_EQ(in.found, want.found) << want.name;
    }
}

TEST(NameListRows, ErasingEveryNameLeavesAnEmptyListThatTakesNewOnes)
{
    fs::NameList list;
    for (const char* name : {"one", "two", "three"})
        list.append(name);
    list.sortCaseless();
    // Testing for empty first keeps size() - 1 from wrapping round to a huge row.
    while (!list.empty())
        list.erase(list.size() - 1);
    // Row 0 is the one place an empty list has for a new name.
    list.insert(0, "again");
    EXPECT_EQ(Names(list), std::vector<std::string>{"again"});
}

struct ModelNameCase
{
    const char* name;
    bool model;
};

// The dot counts as part of the ending and must be followed by nothing but the three letters:
// ".mdl" alone passes, while "mdl", "a_mdl" and "a.mdl " with its blank do not.
TEST(ModelFileName, EndsInMdlInAnyCase)
{
    for (const ModelNameCase& row :
         {ModelNameCase{"a.mdl", true}, ModelNameCase{"B.MDL", true}, ModelNameCase{"c.Mdl", true},
          ModelNameCase{"two.dots.mDl", true}, ModelNameCase{".mdl", true}, ModelNameCase{"mdl", false},
          ModelNameCase{"amdl", false}, ModelNameCase{"a.mdl.txt", false}, ModelNameCase{"a.md", false},
          ModelNameCase{"a.mdl ", false}, ModelNameCase{"a_mdl", false}, ModelNameCase{"", false}})
        EXPECT_EQ(fs::IsModelFileName(row.name), row.model) << '"' << row.name << '"';
}

} // namespace
