#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// The Motif window manager hints, as X11 window managers read them from _MOTIF_WM_HINTS.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t HintsDecorations = 1u << 1;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMove = 1u << 2;
constexpr std::uint32_t DecorationBorder = 1u << 1;
constexpr std::uint32_t DecorationTitle = 1u << 3;

// The window may be moved (and is kept at its size by its size hints), and has a border and a title.
constexpr std::array<std::uint32_t, 5> TitleOnly{HintsFunctions | HintsDecorations, FunctionMove | FunctionResize,
                                                 DecorationBorder | DecorationTitle, 0, 0};

void SetMotifHints(xcb_connection_t* connection, xcb_window_t window)
{
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, atom->atom, 32, TitleOnly.size(),
                        TitleOnly.data());
    xcb_flush(connection);
    std::free(atom);
}

} // namespace

void AskForTitleOnlyFrame(QWidget& window)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        window.setWindowFlag(Qt::FramelessWindowHint);
    } else if (platform == QLatin1String("xcb")) {
        // The toolkit writes the hints as the native window is made, and asks for a title without buttons by
        // the functions alone; they are written whole once it exists, before the window is mapped.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 != nullptr)
            SetMotifHints(x11->connection(), static_cast<xcb_window_t>(window.winId()));
    }
}
