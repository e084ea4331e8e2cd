// The screen's resolution in dots per inch, which turns the window's twips and points into pixels.
#pragma once

struct ScreenDpi
{
    int x;
    int y;
};

// As the screen's device context reports it (LOGPIXELSX and LOGPIXELSY); for a process that has not declared
// itself DPI-aware the system reports 96 and scales the window instead.
ScreenDpi ReadScreenDpi();
