// Window geometry is given in twips, 1440 to the inch, converted with the screen's resolution so that the
// layout keeps its proportions with the fonts, which are given in points.
#pragma once

#include "WindowTable.h"

#include <cmath>

namespace layout {

// A box in pixels; right and bottom are the first column and row past it.
struct PixelBox
{
    int left;
    int top;
    int right;
    int bottom;
};

class TwipsToPixels
{
public:
    TwipsToPixels(int dpiX, int dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}

    int x(int twips) const { return Round(twips, dpiX_); }
    int y(int twips) const { return Round(twips, dpiY_); }

    // Each edge is rounded on its own, so boxes that meet in twips meet in pixels and none overlap.
    PixelBox box(const TwipsBox& twips) const
    {
        return {x(twips.left), y(twips.top), x(twips.left + twips.width), y(twips.top + twips.height)};
    }

private:
    // Halves away from zero.
    static int Round(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

    int dpiX_;
    int dpiY_;
};

} // namespace layout
