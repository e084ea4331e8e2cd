// The program itself on a Wayland compositor with no X server beside it, seen and driven from outside the way
// assistive technology sees and drives it: over the accessibility bus (AT-SPI), since a headless compositor
// has no input devices. Run under with-accessibility-bus --wayland, which starts the compositor and the bus.
#include "FolderTree.h"

#include <atspi/atspi.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// One reference to an accessible object, given back when it goes.
struct Unref
{
    void operator()(void* object) const { g_object_unref(object); }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

// A text that the accessibility library hands over, freed after it is copied.
QString Copied(gchar* text)
{
    const QString copy = QString::fromUtf8(text != nullptr ? text : "");
    g_free(text);
    return copy;
}

// Read afresh: the library keeps what it read last, and the window's texts change.
QString NameOf(AtspiAccessible* object)
{
    atspi_accessible_clear_cache(object);
    return Copied(atspi_accessible_get_name(object, nullptr));
}

QString DescriptionOf(AtspiAccessible* object)
{
    return Copied(atspi_accessible_get_description(object, nullptr));
}

AtspiRole RoleOf(AtspiAccessible* object)
{
    return atspi_accessible_get_role(object, nullptr);
}

// The first object at or below `object`, depth first, that `wanted` accepts.
Accessible Find(AtspiAccessible* object, const std::function<bool(AtspiAccessible*)>& wanted)
{
    if (wanted(object))
        return Accessible(static_cast<AtspiAccessible*>(g_object_ref(object)));
    const int count = atspi_accessible_get_child_count(object, nullptr);
    for (int i = 0; i < count; ++i) {
        const Accessible child(atspi_accessible_get_child_at_index(object, i, nullptr));
        if (child == nullptr)
            continue;
        if (Accessible found = Find(child.get(), wanted))
            return found;
    }
    return nullptr;
}

Accessible Named(AtspiAccessible* within, AtspiRole role, const QString& name)
{
    return Find(within, [&](AtspiAccessible* object) { return RoleOf(object) == role && NameOf(object) == name; });
}

// The application whose process is `pid`, once it has joined the bus.
Accessible ApplicationOf(qint64 pid)
{
    const Accessible desktop(atspi_get_desktop(0));
    const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < count; ++i) {
        Accessible application(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (application != nullptr && atspi_accessible_get_process_id(application.get(), nullptr) == pid)
            return application;
    }
    return nullptr;
}

// Does the action of `object` whose name is `action` (its letter case aside), as a screen reader's user does.
bool DoAction(AtspiAccessible* object, const char* action)
{
    AtspiAction* actions = atspi_accessible_get_action_iface(object);
    if (actions == nullptr)
        return false;
    const auto guard = qScopeGuard([actions] { g_object_unref(actions); });
    const int count = atspi_action_get_n_actions(actions, nullptr);
    for (int i = 0; i < count; ++i)
        if (Copied(atspi_action_get_action_name(actions, i, nullptr))
                .compare(QLatin1String(action), Qt::CaseInsensitive) == 0)
            return atspi_action_do_action(actions, i, nullptr) != 0;
    return false;
}

// The compositor's screen as it stands, taken by its screenshot client; null where none could be taken.
QImage Screenshot()
{
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    const QStringList taken = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    return taken.size() == 1 ? QImage(folder.filePath(taken.front())) : QImage();
}

// The bounds of everything drawn on the screen other than its background, the colour most of it has.
QRect DrawnOnBackground(const QImage& screen)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            ++counts[screen.pixel(x, y)];
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
    QRect drawn;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theWindowStartsShowsItsTitleAndSizeAndSends();
};

void WaylandTest::initTestCase()
{
    if (!qEnvironmentVariableIsSet("VESPRAN_ACCESSIBILITY_BUS") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("needs a Wayland compositor and an accessibility bus: run under with-accessibility-bus --wayland");
    QCOMPARE(atspi_init(), 0);
}

void WaylandTest::theWindowStartsShowsItsTitleAndSizeAndSends()
{
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    tree.model("b.mdl", 12, 7);
    const Snapshot before = Take(tree.root());

    // The program chooses its platform itself, as it does in a Wayland session of a desktop.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromUtf8(tree.root()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VESPRAN_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    Accessible application;
    QVERIFY2(QTest::qWaitFor([&] { return (application = ApplicationOf(program.processId())) != nullptr; }, 20000),
             "the program did not appear on the accessibility bus");
    // The window is the application's child that bears its title.
    Accessible window;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const int count = atspi_accessible_get_child_count(application.get(), nullptr);
                     for (int i = 0; i < count && window == nullptr; ++i) {
                         Accessible child(atspi_accessible_get_child_at_index(application.get(), i, nullptr));
                         if (child != nullptr &&
                             NameOf(child.get()) == QLatin1String("VESPRAN - TAVO Model View Utility"))
                             window = std::move(child);
                     }
                     return window != nullptr;
                 },
                 10000),
             "no window with the program's title");
    // The window is its client area alone, at the size its table gives at 96 dpi, with no frame drawn around it.
    AtspiComponent* component = atspi_accessible_get_component_iface(window.get());
    QVERIFY(component != nullptr);
    AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr);
    g_object_unref(component);
    QVERIFY(extents != nullptr);
    const QSize size(extents->width, extents->height);
    g_free(extents);
    QCOMPARE(size, QSize(289, 308));
    // What the compositor shows is that window alone: no frame, so no close, minimise or maximise button.
    QTRY_COMPARE_WITH_TIMEOUT(DrawnOnBackground(Screenshot()).size(), size, 10000);

    const Accessible file1 = Named(window.get(), ATSPI_ROLE_LIST, QStringLiteral("MDL files"));
    QVERIFY(file1 != nullptr);
    const Accessible label4 = Find(window.get(), [](AtspiAccessible* object) {
        return RoleOf(object) == ATSPI_ROLE_LABEL && DescriptionOf(object) == QLatin1String("Current Distance");
    });
    QVERIFY(label4 != nullptr);
    const Accessible model = Named(file1.get(), ATSPI_ROLE_LIST_ITEM, QStringLiteral("a.mdl"));
    QVERIFY(model != nullptr);
    QVERIFY(DoAction(model.get(), "toggle"));
    QTRY_COMPARE_WITH_TIMEOUT(NameOf(label4.get()), QStringLiteral("5000"), 10000);

    const Accessible text1 = Find(window.get(), [](AtspiAccessible* object) {
        AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object);
        if (editable == nullptr)
            return false;
        g_object_unref(editable);
        return NameOf(object) == QLatin1String("New:");
    });
    QVERIFY(text1 != nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(text1.get());
    QVERIFY(editable != nullptr);
    const bool typed = atspi_editable_text_set_text_contents(editable, "-8", nullptr) != 0;
    g_object_unref(editable);
    QVERIFY(typed);
    const Accessible send = Named(window.get(), ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("SEND"));
    QVERIFY(send != nullptr);
    QVERIFY(DoAction(send.get(), "press"));
    QTRY_COMPARE_WITH_TIMEOUT(NameOf(label4.get()), QStringLiteral("-8"), 10000);
    // The four Distance bytes of the file clicked, and no other byte of the folder.
    QCOMPARE(Unexpected(before, Take(tree.root()), "a.mdl", -8), QString());

    const Accessible exit = Named(window.get(), ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("EXIT"));
    QVERIFY(exit != nullptr);
    QVERIFY(DoAction(exit.get(), "press"));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(WaylandTest)
#include "WaylandTest.moc"
