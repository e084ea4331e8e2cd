#include "ScreenDpi.h"

namespace {

// The per-monitor calls are looked up rather than imported, so that the program still starts on Windows 7,
// which has none of them.
template <typename Function> Function* User32Function(const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

ScreenDpi ReadScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const ScreenDpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return dpi;
}

ScreenDpi WindowDpi(HWND window)
{
    static auto* const getDpiForWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    if (dpi == 0)
        return ReadScreenDpi();
    return {static_cast<int>(dpi), static_cast<int>(dpi)};
}

int SmallIconSize(int dpi)
{
    const int systemDpi = ReadScreenDpi().y;
    if (dpi == systemDpi)
        return GetSystemMetrics(SM_CXSMICON);
    static auto* const metricForDpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
    if (metricForDpi != nullptr)
        return metricForDpi(SM_CXSMICON, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, systemDpi);
}
