/*
 * Drives the program's window in tests through synthetic mouse and key events and reads back what
 * its lists show. The list helpers turn a visible name into a row and the row into a rectangle,
 * whose centre the steps of Desk click. A Desk waits for its drives when constructed, and open()
 * has to succeed before the steps that rely on focus. Steps that can fail check their outcome and
 * hand back Warn's false, while send() reports nothing.
 */
#include "WindowTestSupport.h"

#include <QApplication>

#include <algorithm>

namespace {

// The constant false lets a caller write "condition || Warn(...)" and get both the result and the
// message.
bool Warn(const QString& why)
{
    qWarning("%s", qPrintable(why));
    return false;
}

} // namespace

QByteArray Bytes(const std::string& path)
{
    return QByteArray::fromStdString(path);
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QStringList Names(const QAbstractItemView& list)
{
    QStringList names;
    for (int i = 0; i < list.model()->rowCount(); ++i)
        names.append(list.model()->index(i, 0).data().toString());
    return names;
}

int RowOf(const QAbstractItemView& list, const QString& name)
{
    const QStringList names = Names(list);
    return names.count(name) == 1 ? static_cast<int>(names.indexOf(name)) : -1;
}

// A row scrolled out of view gives a rectangle outside the viewport, so scroll to it before
// clicking there.
QRect RowRect(const QAbstractItemView& list, int row)
{
    return list.visualRect(list.model()->index(row, 0));
}

QList<int> SelectedRows(const QAbstractItemView& list)
{
    QList<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model promises no order for its indexes; sorting makes the result comparable
    // with a literal list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList Names(const QComboBox& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names.append(list.itemText(i));
    return names;
}

const QByteArray Drives::Table = "@/devA @/driveA ext4 rw 0 0\n"
                                 "@/devB @/driveB ext4 rw 0 0\n"
                                 "server:/export @/gone nfs4 rw 0 0\n";

Drives::Drives() : mounts(tree, Table)
{
    tree.folder("driveA");
    tree.folder("driveB");
    tree.file("devA");
    tree.file("devB");
    tree.folder(".labels");
    // The link's name holds a backslash, "x20" and "B" literally: the space of the label is
    // escaped, as in udev's label links. Its target devB is the device the table mounts at driveB.
    tree.link(".labels/STICK\\x20B", tree.at("devB"));
}

Desk::Desk(const QByteArray& folder) : inFolder(folder)
{
    // A busy machine may keep the drives' read past the window's wait; the drives then come a moment later.
    if (!QTest::qWaitFor([this] { return drive1->drives() == fs::ReadDrives(); }))
        Warn("the drives were not read");
}

bool Desk::open()
{
    // The window must be active, or focus moves do not happen as they do on a desktop.
    if (!ShowActive(window))
        return Warn("the window did not become active");
    return QTest::qWaitFor([this] { return QApplication::focusWidget() == drive1; }) ||
           Warn("the focus did not reach Drive1");
}

bool Desk::click(const QString& name)
{
    const int row = RowOf(*file1, name);
    if (row < 0)
        return Warn("File1 does not list " + name);
    file1->scrollTo(file1->model()->index(row, 0));
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, RowRect(*file1, row).center());
    // Exactly this row must be selected; a second selected row fails the step too.
    return SelectedRows(*file1) == QList<int>{row} || Warn(name + " was not selected");
}

bool Desk::type(const QString& typed)
{
    if (!text1->isEnabled())
        return Warn("the New box is disabled");
    if (QApplication::focusWidget() != text1) {
        QTest::mouseClick(text1, Qt::LeftButton);
        if (QApplication::focusWidget() != text1)
            return Warn("a click into the New box did not give it the focus");
    }
    // End also drops any selection, so typing "7" after "50" gives "507" and replaces nothing.
    QTest::keyClick(text1, Qt::Key_End);
    keys(typed);
    return true;
}

bool Desk::retype(const QString& typed)
{
    // Typing nothing still runs the enabled and focus checks.
    if (!type(QString()))
        return false;
    QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_Delete);
    keys(typed);
    return true;
}

void Desk::send()
{
    QTest::mouseClick(send1, Qt::LeftButton);
}

bool Desk::tabTo(QWidget* target, bool backwards)
{
    // The focus is read again for each key, and twelve presses bound the search when the target is
    // not in the tab order.
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() == target || Warn("Tab never reached " + target->objectName());
}

bool Desk::clickIntoDir1()
{
    const int open = dir1->currentIndex().row();
    if (open < 0)
        return Warn("Dir1 shows no open folder");
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, RowRect(*dir1, open).center());
    return QApplication::focusWidget() == dir1 || Warn("a click into Dir1 did not give it the focus");
}

bool Desk::doubleClickInDir1(const QString& name)
{
    const int row = RowOf(*dir1, name);
    if (row < 0)
        return Warn("Dir1 shows no row " + name);
    // Taken once, so both clicks land on the same point even if the first one changes the list.
    const QPoint centre = RowRect(*dir1, row).center();
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, centre);
    return true;
}

bool Desk::openFolder(const QString& name)
{
    // The path is read straight after the clicks, without waiting, so the folder must open while
    // they are handled.
    return doubleClickInDir1(name) &&
           (QString::fromUtf8(file1->path()).endsWith(name) || Warn("Dir1 did not open " + name));
}

void Desk::keys(const QString& typed)
{
    // This walks UTF-16 units: a character beyond U+FFFF arrives as two events.
    for (const QChar key : typed) {
        if (key.unicode() < 0x80)
            QTest::keyClick(text1, key.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, text1, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
}
