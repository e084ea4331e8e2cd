// Window geometry is given in twips, 1440 to the inch, converted with the screen's resolution so that the
// layout keeps its proportions with the fonts, which are given in points.
#pragma once

#include <windows.h>

#include <cmath>

class Twips
{
public:
    Twips(int dpiX, int dpiY) : pixelsPerTwipX_(dpiX / 1440.0), pixelsPerTwipY_(dpiY / 1440.0) {}

    int x(int twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwipX_)); }
    int y(int twips) const { return static_cast<int>(std::lround(twips * pixelsPerTwipY_)); }

    // Each edge is rounded on its own, so boxes that meet in twips meet in pixels and none overlap.
    RECT rect(int left, int top, int width, int height) const
    {
        return RECT{x(left), y(top), x(left + width), y(top + height)};
    }

private:
    double pixelsPerTwipX_;
    double pixelsPerTwipY_;
};
