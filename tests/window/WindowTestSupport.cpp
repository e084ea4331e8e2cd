#include "WindowTestSupport.h"

#include "PathText.h"

#include <QApplication>

namespace {

bool Warn(const QString& why)
{
    qWarning("%s", qPrintable(why));
    return false;
}

} // namespace

QString PathText(const std::string& path)
{
    return paths::TextFromBytes(QByteArray::fromStdString(path));
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QStringList Names(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names.append(list.item(i)->text());
    return names;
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
    tree.link(".labels/STICK\\x20B", tree.at("devB"));
}

Desk::Desk(const QByteArray& folder) : inFolder(folder) {}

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
    const QList<QListWidgetItem*> found = file1->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        return Warn("File1 does not list " + name);
    file1->scrollToItem(found.front());
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualItemRect(found.front()).center());
    const QList<QListWidgetItem*> selected = file1->selectedItems();
    return (selected.size() == 1 && selected.front()->text() == name) || Warn(name + " was not selected");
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
    QTest::keyClick(text1, Qt::Key_End);
    keys(typed);
    return true;
}

bool Desk::retype(const QString& typed)
{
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
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() == target || Warn("Tab never reached " + target->objectName());
}

bool Desk::clickIntoDir1()
{
    QListWidgetItem* open = dir1->currentItem();
    if (open == nullptr)
        return Warn("Dir1 shows no open folder");
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, dir1->visualItemRect(open).center());
    return QApplication::focusWidget() == dir1 || Warn("a click into Dir1 did not give it the focus");
}

bool Desk::doubleClickInDir1(const QString& name)
{
    const QList<QListWidgetItem*> found = dir1->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        return Warn("Dir1 shows no row " + name);
    const QPoint centre = dir1->visualItemRect(found.front()).center();
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, centre);
    return true;
}

bool Desk::openFolder(const QString& name)
{
    return doubleClickInDir1(name) && (file1->path().endsWith(name) || Warn("Dir1 did not open " + name));
}

void Desk::keys(const QString& typed)
{
    for (const QChar key : typed) {
        if (key.unicode() < 0x80)
            QTest::keyClick(text1, key.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, text1, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
}
