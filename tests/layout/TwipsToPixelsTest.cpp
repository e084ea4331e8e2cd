// Twips to pixels at the screen resolutions desktops use besides 96 dpi: each length rounded on its own,
// halves away from zero, and boxes rounded edge by edge so that boxes that meet in twips meet in pixels. The
// conversion is the one both windows place their controls with, so it is tested here, in both builds.
#include "TwipsToPixels.h"

#include <gtest/gtest.h>

#include <ostream>

namespace layout {

bool operator==(const PixelBox& a, const PixelBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const PixelBox& box, std::ostream* out)
{
    *out << box.left << ", " << box.top << " to " << box.right << ", " << box.bottom;
}

} // namespace layout

namespace {

using layout::PixelBox;
using layout::TwipsBox;
using layout::TwipsToPixels;

TEST(TwipsToPixels, EachLengthIsRoundedHalvesAwayFromZero)
{
    struct Row
    {
        const char* name;
        int dpi;
        int twips;
        int pixels;
    };
    const Row rows[] = {
        // 120 dpi: 12 twips to the pixel.
        {"120 dpi, an inch", 120, 1440, 120},
        {"120 dpi, a pixel", 120, 12, 1},
        {"120 dpi, just under half a pixel", 120, 5, 0},
        {"120 dpi, half a pixel", 120, 6, 1},
        {"120 dpi, one and a half", 120, 18, 2},
        {"120 dpi, the list's width", 120, 2772, 231},
        // 144 dpi: 10 twips to the pixel.
        {"144 dpi, an inch", 144, 1440, 144},
        {"144 dpi, half a pixel", 144, 5, 1},
        {"144 dpi, two and a half", 144, 25, 3},
        {"144 dpi, the window's left", 144, 108, 11},
        {"144 dpi, the window's width", 144, 4332, 433},
        // 192 dpi: 7.5 twips to the pixel.
        {"192 dpi, an inch", 192, 1440, 192},
        {"192 dpi, two pixels", 192, 15, 2},
        {"192 dpi, 1.47 pixels", 192, 11, 1},
        {"192 dpi, 1.6 pixels", 192, 12, 2},
        {"192 dpi, the window's left", 192, 108, 14},
        {"192 dpi, the list's width", 192, 2772, 370},
        {"192 dpi, nothing", 192, 0, 0},
    };
    for (const Row& row : rows) {
        const TwipsToPixels convert(row.dpi, row.dpi);
        EXPECT_EQ(convert.x(row.twips), row.pixels) << row.name;
        EXPECT_EQ(convert.y(row.twips), row.pixels) << row.name;
    }
}

// The window's frame, as both windows place it: 108, 360, 4332 by 4620 twips.
TEST(TwipsToPixels, BoxesAreRoundedEdgeByEdge)
{
    struct Row
    {
        const char* name;
        int dpiX;
        int dpiY;
        TwipsBox twips;
        PixelBox pixels; // right and bottom are the first column and row past the box
    };
    constexpr TwipsBox Frame{108, 360, 4332, 4620};
    const Row rows[] = {
        {"96 dpi", 96, 96, Frame, {7, 24, 296, 332}},
        {"120 dpi", 120, 120, Frame, {9, 30, 370, 415}},
        {"144 dpi", 144, 144, Frame, {11, 36, 444, 498}},
        {"192 dpi", 192, 192, Frame, {14, 48, 592, 664}},
        // Each direction with its own resolution.
        {"144 by 120 dpi", 144, 120, Frame, {11, 30, 444, 415}},
        // Edges on half pixels at 144 dpi: the left edge at 0.5 and the right at 2.5 round up to 1 and 3.
        {"144 dpi, edges on halves", 144, 144, {5, 5, 20, 20}, {1, 1, 3, 3}},
        // Edges at 0.4 and 1.7 pixels round to 0 and 2, so the box is 2 pixels wide though 13 twips are 1.3.
        {"144 dpi, edges rounded, not the width", 144, 144, {4, 4, 13, 13}, {0, 0, 2, 2}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TwipsToPixels(row.dpiX, row.dpiY).box(row.twips), row.pixels) << row.name;
}

// Side by side and one above the other, with every edge from 0 to 300 twips: the next box begins on the
// pixel after the last one of the first, with no pixel shared and none left out.
TEST(TwipsToPixels, BoxesThatMeetInTwipsMeetInPixels)
{
    for (const int dpi : {96, 120, 144, 192}) {
        const TwipsToPixels convert(dpi, dpi);
        for (int edge = 0; edge <= 300; ++edge) {
            for (int width = 1; width <= 40; ++width) {
                const PixelBox first = convert.box({edge, edge, width, width});
                const PixelBox beside = convert.box({edge + width, edge, 25, width});
                const PixelBox below = convert.box({edge, edge + width, width, 25});
                ASSERT_EQ(first.right, beside.left) << dpi << " dpi, edge " << edge << ", width " << width;
                ASSERT_EQ(first.bottom, below.top) << dpi << " dpi, edge " << edge << ", width " << width;
            }
        }
    }
}

} // namespace
