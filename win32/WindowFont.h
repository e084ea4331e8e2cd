// The window's one face, as the window's table gives it, at every size. Where the face is missing the system's
// font mapper substitutes its own sans face (Windows and Wine both list a substitute for "MS Sans Serif").
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

// The face at `points` on a screen of `dpiY` dots per inch: the character height rounded to whole pixels as
// the system's own dialogs do (MulDiv of points and resolution by 72). The caller owns the font.
HFONT CreateWindowFont(double points, int dpiY);

// The pixel height of the characters of `points` at `dpiY`, as CreateWindowFont asks for it.
int FontPixelHeight(double points, int dpiY);

// The height of a line of text in the font `control` has: the height of a list box's row of texts.
int LineHeight(HWND control);

// The fonts of a window's controls, one for each size the controls use, made when first asked for and owned
// until the window ends.
class WindowFonts
{
public:
    explicit WindowFonts(int dpiY) : dpiY_(dpiY) {}
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;
    ~WindowFonts();

    HFONT at(double points);

private:
    int dpiY_;
    std::vector<std::pair<double, HFONT>> fonts_;
};
