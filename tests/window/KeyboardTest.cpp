// Keyboard behaviour of the window as a whole: the tab order both ways, the disabled New box passed over,
// labels never focused, and Enter or Escape pressing no button.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QStringList Visit(Qt::Key key, Qt::KeyboardModifiers modifiers, int steps)
{
    QStringList visited;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        visited.append(QApplication::focusWidget()->objectName());
    }
    return visited;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void tabOrder_data();
    void tabOrder();
    void enterAndEscapePressNoButton_data();
    void enterAndEscapePressNoButton();
    void spacePressesTheFocusedButton();
};

void KeyboardTest::tabOrder_data()
{
    QTest::addColumn<bool>("newBoxEnabled");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Tab, New box disabled")
        << false << false << QStringList{"Dir1", "File1", "Command2", "Command1", "Drive1", "Dir1"};
    QTest::newRow("Shift+Tab, New box disabled")
        << false << true << QStringList{"Command1", "Command2", "File1", "Dir1", "Drive1", "Command1"};
    QTest::newRow("Tab, New box enabled")
        << true << false << QStringList{"Dir1", "File1", "Text1", "Command2", "Command1", "Drive1"};
    QTest::newRow("Shift+Tab, New box enabled")
        << true << true << QStringList{"Command1", "Command2", "Text1", "File1", "Dir1", "Drive1"};
}

void KeyboardTest::tabOrder()
{
    QFETCH(bool, newBoxEnabled);
    QFETCH(bool, backwards);
    QFETCH(QStringList, expected);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    const InFolder inTree(tree.root());
    MainWindow window;
    // The window must be active, or focus moves do not happen as they do on a desktop.
    QVERIFY(ShowActive(window));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Drive1"));
    Find<QLineEdit>(window, "Text1")->setEnabled(newBoxEnabled);

    const QStringList visited = backwards ? Visit(Qt::Key_Backtab, Qt::ShiftModifier, int(expected.size()))
                                          : Visit(Qt::Key_Tab, Qt::NoModifier, int(expected.size()));
    QCOMPARE(visited, expected);
}

void KeyboardTest::enterAndEscapePressNoButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    for (const char* focus : {"Drive1", "Dir1", "File1", "Text1"}) {
        QTest::newRow(qPrintable(QStringLiteral("Enter in %1").arg(focus))) << focus << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("keypad Enter in %1").arg(focus))) << focus << int(Qt::Key_Enter);
        QTest::newRow(qPrintable(QStringLiteral("Escape in %1").arg(focus))) << focus << int(Qt::Key_Escape);
    }
}

void KeyboardTest::enterAndEscapePressNoButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    const InFolder inTree(tree.root());
    MainWindow window;
    QVERIFY(ShowActive(window));
    Find<QLineEdit>(window, "Text1")->setEnabled(true);
    QSignalSpy exit(Find<QPushButton>(window, "Command1"), &QPushButton::clicked);
    QSignalSpy send(Find<QPushButton>(window, "Command2"), &QPushButton::clicked);

    auto* control = Find<QWidget>(window, focus.toLatin1().constData());
    control->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(exit.count(), 0);
    QCOMPARE(send.count(), 0);
    QVERIFY(window.isVisible());
}

void KeyboardTest::spacePressesTheFocusedButton()
{
    // The counterpart of the test above: the spies do see a press when there is one.
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* send = Find<QPushButton>(window, "Command2");
    QSignalSpy clicked(send, &QPushButton::clicked);
    send->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), send);
    QTest::keyClick(send, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
