/*
 * Reads both resolutions from the device context of the whole screen.
 */
#include "ScreenDpi.h"

#include <windows.h>

ScreenDpi ReadScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const ScreenDpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return dpi;
}
