// The screen's resolution in dots per inch, which turns the window's twips and points into pixels.
#pragma once

#include <windows.h>

struct ScreenDpi
{
    int x;
    int y;

    friend bool operator==(const ScreenDpi&, const ScreenDpi&) = default;
};

// As the screen's device context reports it (LOGPIXELSX and LOGPIXELSY): the system's resolution. For a process
// that has not declared itself DPI-aware the system reports 96 and scales the window instead.
ScreenDpi ReadScreenDpi();

// The resolution of the monitor `window` is on, where the system gives each monitor its own (Windows 10 from
// version 1607); the system's resolution before that.
ScreenDpi WindowDpi(HWND window);

// The side of a small icon at `dpi`: the system's own size where `dpi` is the system's resolution, its size for
// `dpi` where it has one (Windows 10 from version 1607), and the system's size scaled to `dpi` otherwise.
int SmallIconSize(int dpi);
