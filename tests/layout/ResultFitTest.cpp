// Label4's rule for a result too wide for it, which both windows draw by: a single word shrinks a quarter point
// at a time until it fits one line, any other text keeps the label's size and wraps.
#include "ResultFit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct FitCase
{
    const char* text;
    double fitsUpTo; // the largest size at which the toolkit finds the text fits one line; 0: none
    double drawnAt;  // at the label's own 8.25 points
};

void PrintTo(const FitCase& row, std::ostream* out)
{
    *out << '"' << row.text << "\" fitting up to " << row.fitsUpTo;
}

class ResultPoints : public testing::TestWithParam<FitCase>
{
};

TEST_P(ResultPoints, AreTheLabelsOwnOrTheLargestQuarterPointThatFits)
{
    const FitCase& row = GetParam();
    std::vector<double> asked;
    const double drawn = layout::ResultPoints(row.text, 8.25, [&](double size) {
        asked.push_back(size);
        return size <= row.fitsUpTo;
    });
    EXPECT_EQ(drawn, row.drawnAt);
    // Only a single word is measured, from the label's own size down a quarter point at a time.
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], 8.25 - 0.25 * static_cast<double>(i));
    EXPECT_EQ(asked.empty(), !layout::IsSingleWord(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, ResultPoints,
                         testing::Values(FitCase{"5000", 10, 8.25},          // fits at the label's size
                                         FitCase{"-2147483648", 7.3, 7.25},  // shrinks to the quarter below
                                         FitCase{" 2147483647", 6, 6},       // the sent form's blank too
                                         FitCase{"2147483647 ", 8.25, 8.25}, // fits exactly
                                         FitCase{"-2147483648", 0, 0.25},    // nothing fits: the least
                                         FitCase{"Out of range", 0, 8.25},   // wraps at its blanks instead
                                         FitCase{"Not TAVO", 3, 8.25},       // wraps too
                                         FitCase{"", 0, 8.25},               // nothing to fit
                                         FitCase{"   ", 0, 8.25}));

TEST(IsSingleWord, TrimsTheBlanksAroundIt)
{
    EXPECT_TRUE(layout::IsSingleWord("5000"));
    EXPECT_TRUE(layout::IsSingleWord(" 5000"));
    EXPECT_TRUE(layout::IsSingleWord("  -7  "));
    EXPECT_FALSE(layout::IsSingleWord("Write failed"));
    EXPECT_FALSE(layout::IsSingleWord(" a b "));
    EXPECT_FALSE(layout::IsSingleWord(""));
    EXPECT_FALSE(layout::IsSingleWord(" "));
}

} // namespace
