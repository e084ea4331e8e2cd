// The frame the window asks of an X11 window manager, read back from the window as the window manager reads it.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// _MOTIF_WM_HINTS as it stands on the window: flags, functions, decorations, input mode, status.
std::vector<std::uint32_t> MotifHints(QWidget& window)
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return {};
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom, atom->atom, 0, 5),
        nullptr);
    std::free(atom);
    if (property == nullptr)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
    std::vector<std::uint32_t> hints(values, values + xcb_get_property_value_length(property) / 4);
    std::free(property);
    return hints;
}

} // namespace

class FrameTest : public QObject
{
    Q_OBJECT
private slots:
    void asksForATitleAndNoButtonsByFunctionsAndDecorations();
};

void FrameTest::asksForATitleAndNoButtonsByFunctionsAndDecorations()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the frame hints are X11's: run on X11, as window.FrameTest.x11 runs it");
    MainWindow window;
    QVERIFY(ShowActive(window));
    const std::vector<std::uint32_t> hints = MotifHints(window);
    QCOMPARE(hints.size(), std::size_t(5));
    // Both the functions and the decorations are given.
    QCOMPARE(hints[0], std::uint32_t(0x1 | 0x2));
    // Move and resize (the size hints keep it at its size); no minimise (0x8), maximise (0x10) or close (0x20).
    QCOMPARE(hints[1], std::uint32_t(0x2 | 0x4));
    // A border (0x2) and a title (0x8); no resize handles, window menu, minimise or maximise button.
    QCOMPARE(hints[2], std::uint32_t(0x2 | 0x8));
}

QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
