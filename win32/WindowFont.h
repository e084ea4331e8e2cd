// The window's one face, "MS Sans Serif", bold at every size. Where the face is missing the system's font
// mapper substitutes its own sans face (Windows and Wine both list a substitute for this name).
#pragma once

#include <windows.h>

// The face at `points` on a screen of `dpiY` dots per inch: the character height rounded to whole pixels as
// the system's own dialogs do (MulDiv of points and resolution by 72). The caller owns the font.
HFONT CreateWindowFont(double points, int dpiY);

// The pixel height of the characters of `points` at `dpiY`, as CreateWindowFont asks for it.
int FontPixelHeight(double points, int dpiY);
