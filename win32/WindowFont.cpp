/*
 * Makes the window's fonts from the face and weight in the window table, and measures lines in
 * them. WindowFonts keeps each font it makes and deletes them all at its end, so callers of at
 * must not delete what they get.
 */
#include "WindowFont.h"

#include "WideText.h"
#include "WindowTable.h"

#include <cmath>
#include <string>

int FontPixelHeight(double points, int dpiY)
{
    // 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels.
    return static_cast<int>(std::lround(points * dpiY / 72.0));
}

HFONT CreateWindowFont(double points, int dpiY)
{
    static const std::wstring face = WideFromUtf8(layout::Window.face);
    // A negative height asks for the character height, without the internal leading, which is what a
    // point size measures.
    return CreateFontW(-FontPixelHeight(points, dpiY), 0, 0, 0, layout::Window.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face.c_str());
}

WindowFonts::~WindowFonts()
{
    for (const auto& [points, font] : fonts_)
        DeleteObject(font);
}

HFONT WindowFonts::at(double points)
{
    // Sizes match only when exactly equal, so a size that differs slightly gets its own font.
    for (const auto& [size, font] : fonts_)
        if (size == points)
            return font;
    fonts_.emplace_back(points, CreateWindowFont(points, dpiY_));
    return fonts_.back().second;
}

int LineHeight(HWND control)
{
    HDC dc = GetDC(control);
    // A device context does not come with the control's font selected, so measuring without this
    // would use another font.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}
