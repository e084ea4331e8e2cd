// The window as it opens: controls, their state at start, and the lists on the current folder.
#include "FaultyFileSystem.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// Each test builds its own MainWindow, so no state passes from one to the next. Where the lists
// matter, a FolderTree is filled and InFolder enters it before the window is made, because the
// window takes the current folder as it is built. The tests then compare what the controls, their
// signals and the editor report with that tree, and one counts the requests a mounted file system
// receives while the window starts.
class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void controlsAreCreatedInOrderWithTheirNames();
    void startStateIsAsBuilt();
    void startsWithoutAskingAMountThatMayBlock();
    void file1StartsWithTheModelFilesAndFollowsThem();
};

void StartupTest::controlsAreCreatedInOrderWithTheirNames()
{
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("vespran"));
    QCOMPARE(window.windowTitle(), QStringLiteral("VESPRAN - TAVO Model View Utility"));
    QStringList names;
    // QObject keeps its children in the order they were added, so this loop yields the order of
    // creation. Unnamed children and those that are not widgets are passed over.
    for (const QObject* child : window.children())
        if (child->isWidgetType() && !child->objectName().isEmpty())
            names.append(child->objectName());
    const QStringList expected = {"Command2", "Text1",  "Drive1", "Dir1",   "File1",
                                  "Command1", "Label3", "Label2", "Label1", "Label4"};
    QCOMPARE(names, expected);
}

void StartupTest::startStateIsAsBuilt()
{
    FolderTree tree;
    tree.model("b.mdl", 12, 1);
    tree.model("A.MDL", 12, 2);
    tree.file("notes.txt");
    tree.folder("sub");
    const InFolder inTree(tree.root());

    MainWindow window;
    QSignalSpy driveFocus(Find<DriveList>(window, "Drive1"), &DriveList::GotFocus);
    QSignalSpy dirFocus(Find<DirList>(window, "Dir1"), &DirList::GotFocus);
    QSignalSpy clicks(Find<FileList>(window, "File1"), &FileList::Click);
    QVERIFY(ShowActive(window));

    auto* text1 = Find<QLineEdit>(window, "Text1");
    QVERIFY(text1->text().isEmpty());
    QVERIFY(!text1->isEnabled());
    QVERIFY(Find<QLabel>(window, "Label4")->text().isEmpty());
    QCOMPARE(Find<QLabel>(window, "Label1")->text(), QStringLiteral("Current:"));
    QCOMPARE(Find<QLabel>(window, "Label2")->text(), QStringLiteral("New:"));
    QCOMPARE(Find<QLabel>(window, "Label3")->text(),
             QStringLiteral("Highlight MDL file, enter new   Distance value, click SEND. "));
    QCOMPARE(Find<QLabel>(window, "Label3")->text().size(), 60);
    QVERIFY(Find<QPushButton>(window, "Command1")->isEnabled());
    QVERIFY(Find<QPushButton>(window, "Command2")->isEnabled());
    QCOMPARE(Find<QPushButton>(window, "Command1")->text(), QStringLiteral("EXIT"));
    QCOMPARE(Find<QPushButton>(window, "Command2")->text(), QStringLiteral("SEND"));

    QTRY_COMPARE(QApplication::focusWidget(), Find<DriveList>(window, "Drive1"));
    // Taking the focus as the window opens raises Drive1's GotFocus once, and nothing else is raised.
    QCOMPARE(driveFocus.count(), 1);
    QCOMPARE(dirFocus.count(), 0);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(Find<DirList>(window, "Dir1")->path(), tree.at(""));
    auto* file1 = Find<FileList>(window, "File1");
    QCOMPARE(file1->path(), tree.at(""));
    QCOMPARE(Names(*file1), (QStringList{"A.MDL", "b.mdl"}));
    QVERIFY(SelectedRows(*file1).isEmpty());
    QVERIFY(file1->fileName().isEmpty());

    QVERIFY(window.editor().modelPath().empty());
    QVERIFY(!window.editor().modelAccepted());
    QCOMPARE(window.editor().newDistance(), std::optional<std::int32_t>(0));
}

// A real mount served by a daemon of the test's own, listed in the real mount table as "fuse.faulty": neither the
// window's start nor the drop-down of its drive list asks the daemon anything.
void StartupTest::startsWithoutAskingAMountThatMayBlock()
{
    faulty::FileSystem daemon;
    if (!daemon.mounted())
        QSKIP(("no file system in user space here: " + daemon.why()).c_str());
    const int before = daemon.attributeRequests("/");
    FolderTree tree;
    const InFolder in(tree.root());
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* drive1 = Find<DriveList>(window, "Drive1");
    drive1->showPopup();
    drive1->hidePopup();
    QCOMPARE(daemon.attributeRequests("/"), before);
    QTRY_VERIFY(drive1->findText(QString::fromStdString(daemon.root())) >= 0);
}

// Both lists start from one read of the current folder: File1 gets its regular files ending in ".mdl" and nothing
// else, and follows the folder from the start.
void StartupTest::file1StartsWithTheModelFilesAndFollowsThem()
{
    FolderTree tree;
    tree.folder("here");
    tree.folder("elsewhere");
    tree.file("elsewhere/target");
    // The names vary the ending: lower case, upper case, another one, ".mdl" in the middle, and a
    // hidden file that ends correctly but must still stay out.
    for (const char* name : {"m.mdl", "UP.MDL", "notes.txt", "m.mdl.bak", ".hidden.mdl"})
        tree.file("here/" + QByteArray(name));
    // From here the endings all match and only the kind of entry differs. A link counts as what it
    // points to, so link.mdl is listed although its target has no ending, while the folder, the
    // pipe and the dead link are not.
    tree.folder("here/folder.mdl");
    tree.fifo("here/pipe.mdl");
    tree.link("here/link.mdl", tree.at("elsewhere/target"));
    tree.link("here/dead.mdl", tree.at("nowhere"));
    const InFolder inTree(tree.at("here"));

    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* file1 = Find<FileList>(window, "File1");
    QCOMPARE(file1->path(), tree.at("here"));
    // The order ignores case: by character code, UP.MDL would come before link.mdl.
    QCOMPARE(Names(*file1), (QStringList{"link.mdl", "m.mdl", "UP.MDL"}));
    QVERIFY(Names(*Find<DirList>(window, "Dir1")).contains(QStringLiteral("folder.mdl")));

    tree.file("here/new.mdl");
    // Nothing tells the list to reload; it has to notice the new file itself, which takes a
    // moment, hence the polling.
    QTRY_COMPARE(Names(*file1), (QStringList{"link.mdl", "m.mdl", "new.mdl", "UP.MDL"}));
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
