// Keyboard behaviour of the window as a whole: the tab order both ways, the disabled New box passed over,
// labels never focused, Enter or Escape pressing no button, and the first key in a list reached by Tab.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QLineEdit>
#include <QListView>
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
    void gotFocusOnlyWhenTheListTakesTheFocus();
    void firstKeyInAListReachedByTab_data();
    void firstKeyInAListReachedByTab();
};

void KeyboardTest::tabOrder_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("newBoxEnabled");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Tab, New box disabled")
        << "Drive1" << false << false << QStringList{"Dir1", "File1", "Command2", "Command1", "Drive1", "Dir1"};
    QTest::newRow("Shift+Tab, New box disabled")
        << "Drive1" << false << true << QStringList{"Command1", "Command2", "File1", "Dir1", "Drive1", "Command1"};
    // Forward from Drive1 the focus passes Dir1, whose GotFocus disables the New box, so this walk starts
    // where the New box is reached next; once Drive1 takes the focus again the box is passed over.
    QTest::newRow("Tab, New box enabled")
        << "File1" << true << false << QStringList{"Text1", "Command2", "Command1", "Drive1", "Dir1", "File1"};
    QTest::newRow("Shift+Tab, New box enabled")
        << "Drive1" << true << true << QStringList{"Command1", "Command2", "Text1", "File1", "Dir1", "Drive1"};
}

void KeyboardTest::tabOrder()
{
    QFETCH(QString, start);
    QFETCH(bool, newBoxEnabled);
    QFETCH(bool, backwards);
    QFETCH(QStringList, expected);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    Find<QWidget>(desk.window, qPrintable(start))->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), start);
    desk.text1->setEnabled(newBoxEnabled);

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
    Desk desk(tree.root());
    QVERIFY(desk.open());
    desk.text1->setEnabled(true);
    QSignalSpy exit(desk.exit1, &QPushButton::clicked);
    QSignalSpy send(desk.send1, &QPushButton::clicked);

    auto* control = Find<QWidget>(desk.window, focus.toLatin1().constData());
    control->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key(key));
    QCOMPARE(exit.count(), 0);
    QCOMPARE(send.count(), 0);
    QVERIFY(desk.window.isVisible());
}

void KeyboardTest::spacePressesTheFocusedButton()
{
    // The counterpart of the test above: the spies do see a press when there is one.
    FolderTree tree;
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QPushButton* send = desk.send1;
    QSignalSpy clicked(send, &QPushButton::clicked);
    send->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), send);
    QTest::keyClick(send, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
}

void KeyboardTest::gotFocusOnlyWhenTheListTakesTheFocus()
{
    FolderTree tree;
    Desk desk(tree.root());
    DriveList* drive1 = desk.drive1;
    DirList* dir1 = desk.dir1;
    QSignalSpy driveFocus(drive1, &DriveList::GotFocus);
    QSignalSpy dirFocus(dir1, &DirList::GotFocus);
    QVERIFY(desk.open());
    QTRY_COMPARE(driveFocus.count(), 1); // the window opening

    // The user goes to another program and comes back: Drive1 had the focus all along.
    QWidget other;
    QVERIFY(ShowActive(other));
    QTRY_VERIFY(!desk.window.isActiveWindow());
    QVERIFY(ShowActive(desk.window));
    QTRY_COMPARE(QApplication::focusWidget(), drive1);
    QCOMPARE(driveFocus.count(), 1);

    // Its own drop-down opening and closing gives the focus back to it, which is no new taking either.
    drive1->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    drive1->hidePopup();
    QTRY_COMPARE(QApplication::focusWidget(), drive1);
    QCOMPARE(driveFocus.count(), 1);

    // Tab, Shift+Tab and a click each take it.
    QTest::keyClick(drive1, Qt::Key_Tab);
    QCOMPARE(dirFocus.count(), 1);
    QTest::keyClick(dir1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(driveFocus.count(), 2);
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(dirFocus.count(), 2);
    QTest::mouseClick(drive1, Qt::LeftButton);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    drive1->hidePopup();
    QCOMPARE(driveFocus.count(), 3);
}

void KeyboardTest::firstKeyInAListReachedByTab_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("highlighted"); // "@" stands for the drive's root

    // Nothing is selected in File1 yet, so the first key enters it at its start or its end.
    QTest::newRow("File1, Down") << "File1" << int(Qt::Key_Down) << "a.mdl";
    QTest::newRow("File1, Up") << "File1" << int(Qt::Key_Up) << "c.mdl";
    QTest::newRow("File1, Home") << "File1" << int(Qt::Key_Home) << "a.mdl";
    QTest::newRow("File1, End") << "File1" << int(Qt::Key_End) << "c.mdl";
    QTest::newRow("File1, Page Up") << "File1" << int(Qt::Key_PageUp) << "a.mdl";
    // Dir1 highlights its open folder already, so its keys move from there.
    QTest::newRow("Dir1, Down") << "Dir1" << int(Qt::Key_Down) << "first";
    QTest::newRow("Dir1, Up") << "Dir1" << int(Qt::Key_Up) << "@";
    QTest::newRow("Dir1, End") << "Dir1" << int(Qt::Key_End) << "second";
}

void KeyboardTest::firstKeyInAListReachedByTab()
{
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(QString, highlighted);

    FolderTree tree;
    const FakeMounts mounts(tree, "/dev/x @/drive ext4 rw 0 0\n");
    for (const char* name : {"drive", "drive/open", "drive/open/first", "drive/open/second"})
        tree.folder(name);
    for (const char* name : {"a.mdl", "b.mdl", "c.mdl"})
        tree.model("drive/open/" + QByteArray(name), 12, 1);
    Desk desk(tree.at("drive/open"));
    QVERIFY(desk.open());
    FileList* file1 = desk.file1;
    auto* control = Find<QListView>(desk.window, qPrintable(list));
    QSignalSpy clicks(file1, &FileList::Click);
    while (QApplication::focusWidget() != control) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != desk.exit1);
    }
    QVERIFY(file1->fileName().isEmpty());

    QTest::keyClick(control, Qt::Key(key));
    const QModelIndex current = control->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(current.data().toString(), highlighted == u'@' ? tree.text("drive") : highlighted);
    QCOMPARE(SelectedRows(*control), QList<int>{current.row()});
    // A key press in Dir1 only highlights; in File1 it selects the file and so inspects it.
    QCOMPARE(desk.dir1->path(), tree.at("drive/open"));
    QCOMPARE(clicks.count(), control == file1 ? 1 : 0);
    QCOMPARE(Bytes(desk.window.editor().modelPath()),
             control == file1 ? tree.at("drive/open/" + highlighted.toUtf8()) : QByteArray());
    if (control == file1) {
        // From there the keys move on from the selected entry as usual.
        QTest::keyClick(file1, highlighted == QStringLiteral("a.mdl") ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(file1->fileName(), QByteArray("b.mdl"));
        QCOMPARE(clicks.count(), 2);
    }
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
