#include "WindowFont.h"

#include <cmath>

int FontPixelHeight(double points, int dpiY)
{
    return static_cast<int>(std::lround(points * dpiY / 72.0));
}

HFONT CreateWindowFont(double points, int dpiY)
{
    // A negative height asks for the character height, without the internal leading, which is what a
    // point size measures.
    return CreateFontW(-FontPixelHeight(points, dpiY), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       L"MS Sans Serif");
}
