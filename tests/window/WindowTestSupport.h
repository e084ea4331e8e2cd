// Shared by the window tests: the folder trees of the file tests, lookup of the window's controls by name,
// showing the window as a desktop would, and Desk, the window opened in a folder with the steps a person takes.
#pragma once

#include "FolderTree.h"
#include "MainWindow.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>

// The texts of a list's entries, top to bottom.
QStringList Names(const QAbstractItemView& list);
QStringList Names(const QComboBox& list);

// The row of a list whose text is `name`, -1 when there is none or more than one.
int RowOf(const QAbstractItemView& list, const QString& name);
// Where the row `row` of a list is drawn, in its viewport.
QRect RowRect(const QAbstractItemView& list, int row);
// The rows the selection holds, top to bottom.
QList<int> SelectedRows(const QAbstractItemView& list);

// The window's control named `name`; fails the test when there is none of that type.
template <typename Control> Control* Find(QWidget& window, const char* name)
{
    auto* control = window.findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        qFatal("no control %s of the expected type", name);
    return control;
}

// What the user and the program see after an event, for comparing with one expectation at a time in a Qt test.
#define CHECK_SHOWN(desk, wantedLabel4, wantedEnabled, wantedText)                                                     \
    do {                                                                                                               \
        QCOMPARE((desk).label4->text(), QString(wantedLabel4));                                                        \
        QCOMPARE((desk).text1->isEnabled(), wantedEnabled);                                                            \
        QCOMPARE((desk).text1->text(), QString(wantedText));                                                           \
        QVERIFY((desk).send1->isEnabled());                                                                            \
    } while (false)

// A path as the file system names it, as bytes to compare with a tree's.
QByteArray Bytes(const std::string& path);

// Shows `window` and waits until it is active, so that focus moves as it does on a desktop.
bool ShowActive(QWidget& window);

// Three drives of the test's own in a folder tree: the folders driveA and driveB, driveB with the volume
// label "STICK B", and a network drive whose server is gone, at "gone", which is no folder at all.
class Drives
{
public:
    // The mount table; "@" stands for the tree's root.
    static const QByteArray Table;

    Drives();

    FolderTree tree;
    const FakeMounts mounts;
};

// The window opened in `folder` as the program opens it, its drives read, with its controls at hand and the steps
// a person takes, each made of real mouse and key events. A step that cannot be taken warns and gives false.
class Desk
{
public:
    explicit Desk(const QByteArray& folder);

    // Shows the window and waits for the focus to reach Drive1, as it does when the program starts.
    bool open();

    // A click on the entry `name` of the file list.
    bool click(const QString& name);

    // Typing at the end of the New box, after clicking into it unless it has the focus already.
    bool type(const QString& keys);

    // Replacing the whole text of the New box.
    bool retype(const QString& keys);

    void send();

    // Tab (or Shift+Tab) pressed until `target` has the focus.
    bool tabTo(QWidget* target, bool backwards = false);

    // A click on the open folder's row in the directory list, which opens nothing.
    bool clickIntoDir1();

    // A double-click on the row `name` of the directory list, which asks to open that folder.
    bool doubleClickInDir1(const QString& name);

    // A double-click on the row `name` of the directory list that opens that folder.
    bool openFolder(const QString& name);

    const InFolder inFolder; // first: the lists start in the process's current folder
    MainWindow window;
    DriveList* const drive1 = Find<DriveList>(window, "Drive1");
    DirList* const dir1 = Find<DirList>(window, "Dir1");
    FileList* const file1 = Find<FileList>(window, "File1");
    QLineEdit* const text1 = Find<QLineEdit>(window, "Text1");
    QPushButton* const send1 = Find<QPushButton>(window, "Command2");
    QPushButton* const exit1 = Find<QPushButton>(window, "Command1");
    QLabel* const label4 = Find<QLabel>(window, "Label4");

private:
    // Key presses into the New box; a character beyond ASCII comes as the text of a key with no code, the
    // way a keyboard layout or input method delivers it.
    void keys(const QString& typed);
};
