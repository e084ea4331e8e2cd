// Browsing in the window: the drives of the mount table, read again each time the list drops down; a drive
// chosen in Drive1 opens in Dir1, whose Change runs inside Drive1's and points File1 at the new folder;
// folders opened in Dir1 with the mouse or the keyboard; a drive that cannot be opened.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three drives with folders and files to browse.
class Browsable : public Drives
{
public:
    Browsable()
    {
        tree.folder("driveA/inner");
        tree.model("driveA/a.mdl", 12, 1);
        tree.folder("driveB/sub");
        tree.folder("driveB/sub/deeper");
        tree.folder("driveB/Other");
        tree.folder("driveB/.hidden");
        tree.model("driveB/b1.mdl", 12, 2);
        tree.model("driveB/B2.MDL", 12, 3);
        tree.file("driveB/notes.txt");
        tree.model("driveB/sub/s.mdl", 12, 4);
    }
};

// Ways a drive in the list cannot be opened when it is chosen. The drive is at "unready", last in the list.
enum class Unready
{
    ServerGone,         // a network share whose server is gone; its mount point was never a folder
    MountPointRemoved,  // a medium taken out since the list was read, its mount point folder removed with it
    NoSearchPermission, // a mount point folder that may not be searched
};

} // namespace

Q_DECLARE_METATYPE(Unready)

class BrowsingTest : public QObject
{
    Q_OBJECT
private slots:
    void drivesAreTheMountTablesRealFileSystems();
    void droppingDownReadsTheDrivesAgain_data();
    void droppingDownReadsTheDrivesAgain();
    void choosingADriveOpensItAndListsItsFiles();
    void aDriveThatCannotBeOpenedIsNotReady();
    void aDriveThatCannotBeOpenedGivesWayToTheOpenFoldersDrive_data();
    void aDriveThatCannotBeOpenedGivesWayToTheOpenFoldersDrive();
    void doubleClickOpensAFolder();
    void enterOpensTheHighlightedFolder();
    void aFolderThatCannotBeReadKeepsTheOpenOne();
    void folderChangeLeavesNoFileSelected();
    void afterAFolderChangeFile1HoldsTheFoldersModelFiles_data();
    void afterAFolderChangeFile1HoldsTheFoldersModelFiles();
};

void BrowsingTest::drivesAreTheMountTablesRealFileSystems()
{
    Browsable drives;
    Desk desk(drives.tree.at("driveA/inner"));
    const QString root = drives.tree.text("");
    QCOMPARE(Names(*desk.drive1), (QStringList{"/", root + "/driveA", root + "/driveB [STICK B]", root + "/gone"}));
    // The drive at start is the one that holds the current folder, and Dir1 shows the path from its root.
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveA"));
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveA/inner"));
    QCOMPARE(Names(*desk.dir1), (QStringList{root + "/driveA", "inner"}));
}

// Drives mounted or unmounted while the window is open show when the list next drops down. The drive shown
// stays unless it is gone, when "/", which still holds the open folder, takes its place; no Change is raised
// either way, so Dir1 stays where it is.
void BrowsingTest::droppingDownReadsTheDrivesAgain_data()
{
    QTest::addColumn<QByteArray>("table");   // the mount table by the time the list drops down
    QTest::addColumn<QStringList>("drives"); // "@" stands for the tree's root
    QTest::addColumn<QByteArray>("shown");

    const QByteArray driveA = "@/devA @/driveA ext4 rw 0 0\n";
    const QByteArray driveB = "@/devB @/driveB ext4 rw 0 0\n";
    const QByteArray driveC = "@/devC @/driveC ext4 rw 0 0\n";
    QTest::newRow("the same drives") << Drives::Table << QStringList{"/", "@/driveA", "@/driveB [STICK B]", "@/gone"}
                                     << QByteArray("@/driveB");
    QTest::newRow("a drive mounted since")
        << Drives::Table + driveC << QStringList{"/", "@/driveA", "@/driveB [STICK B]", "@/driveC", "@/gone"}
        << QByteArray("@/driveB");
    QTest::newRow("another drive unmounted since")
        << QByteArray(Drives::Table).replace(driveA, "") << QStringList{"/", "@/driveB [STICK B]", "@/gone"}
        << QByteArray("@/driveB");
    QTest::newRow("the shown drive unmounted since")
        << QByteArray(Drives::Table).replace(driveB, "") << QStringList{"/", "@/driveA", "@/gone"} << QByteArray("/");
}

void BrowsingTest::droppingDownReadsTheDrivesAgain()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, drives);
    QFETCH(QByteArray, shown);

    Browsable mounted;
    mounted.tree.file("devC");
    mounted.tree.folder("driveC");
    const QString root = mounted.tree.text("");
    Desk desk(mounted.tree.at("driveB/sub"));
    QVERIFY(desk.open());
    QCOMPARE(Names(*desk.drive1), (QStringList{"/", root + "/driveA", root + "/driveB [STICK B]", root + "/gone"}));
    QSignalSpy driveChanges(desk.drive1, &DriveList::Change);
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    const QStringList dirRows = Names(*desk.dir1);

    mounted.mounts.rewrite(table);
    desk.drive1->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    // On a busy machine the read may outlast the window's wait, and its rows come a moment later.
    QTRY_COMPARE(Names(*desk.drive1), drives.replaceInStrings(QStringLiteral("@"), root));
    QCOMPARE(desk.drive1->drive(), shown.replace('@', mounted.tree.at("")));
    desk.drive1->hidePopup();
    QCOMPARE(desk.drive1->drive(), shown);
    QCOMPARE(driveChanges.count(), 0);
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(desk.dir1->path(), mounted.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.dir1), dirRows);
    QCOMPARE(Names(*desk.file1), QStringList{"s.mdl"});
}

void BrowsingTest::choosingADriveOpensItAndListsItsFiles()
{
    Browsable drives;
    Desk desk(drives.tree.at("driveA"));
    QVERIFY(desk.open());
    desk.label4->setText(QStringLiteral("shown before"));
    desk.text1->setText(QStringLiteral("77"));

    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    QSignalSpy clicks(desk.file1, &FileList::Click);
    // Connected after the window's handler, so this runs the moment the handler has ended.
    struct AtHandlerEnd
    {
        int dirChanges = -1;
        QByteArray dirPath, filePath;
        QStringList files;
    } atEnd;
    connect(desk.drive1, &DriveList::Change, this, [&] {
        atEnd = {int(dirChanges.count()), desk.dir1->path(), desk.file1->path(), Names(*desk.file1)};
    });

    QTest::keyClick(desk.drive1, Qt::Key_Down);
    const QByteArray driveB = drives.tree.at("driveB");
    QCOMPARE(desk.drive1->drive(), driveB);
    QCOMPARE(atEnd.dirChanges, 1); // Dir1's Change ran inside Drive1's
    QCOMPARE(atEnd.dirPath, driveB);
    QCOMPARE(atEnd.filePath, driveB);
    QCOMPARE(atEnd.files, (QStringList{"b1.mdl", "B2.MDL"}));
    QCOMPARE(Names(*desk.dir1), (QStringList{QString::fromUtf8(driveB), "Other", "sub"}));
    QVERIFY(SelectedRows(*desk.file1).isEmpty());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(desk.label4->text(), QStringLiteral("shown before"));
    QCOMPARE(desk.text1->text(), QStringLiteral("77"));
}

void BrowsingTest::aDriveThatCannotBeOpenedIsNotReady()
{
    Browsable drives;
    Desk desk(drives.tree.at("driveB/sub"));
    QVERIFY(desk.open());
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveB"));
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    QSignalSpy driveChanges(desk.drive1, &DriveList::Change);
    const QStringList dirRows = Names(*desk.dir1);

    QTest::keyClick(desk.drive1, Qt::Key_Down); // the network drive
    QCOMPARE(desk.label4->text(), QStringLiteral("Not ready"));
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveB"));
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.dir1), dirRows);
    QCOMPARE(desk.file1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.file1), QStringList{"s.mdl"});
    QCOMPARE(dirChanges.count(), 0);
    // Going back to the drive of the open folder is no new choice.
    QCOMPARE(driveChanges.count(), 1);
}

// Whatever keeps the chosen drive from opening, the list goes back to the drive that holds the open folder,
// which need not be the drive it showed before: a folder opened in Dir1 may lie on another drive.
void BrowsingTest::aDriveThatCannotBeOpenedGivesWayToTheOpenFoldersDrive_data()
{
    QTest::addColumn<Unready>("how");
    QTest::addColumn<QByteArray>("start");      // the folder the window opens in
    QTest::addColumn<QString>("opened");        // a row of Dir1 then opened, if any
    QTest::addColumn<QByteArray>("shownFirst"); // the drive shown before the choice; "@" stands for the tree's root
    QTest::addColumn<QByteArray>("shownAfter"); // the drive shown after it

    const auto row = [](const char* name, Unready how, const char* start, const char* opened, const char* shownFirst,
                        const char* shownAfter) {
        QTest::newRow(name) << how << QByteArray(start) << QString(opened) << QByteArray(shownFirst)
                            << QByteArray(shownAfter);
    };
    using enum Unready;
    // clang-format off
    // name, what keeps the drive from opening, start folder, folder opened, drive shown before, and after
    row("server gone, folder on another drive",   ServerGone,         "",           "driveB", "/",        "@/driveB");
    row("mount point removed",                    MountPointRemoved,  "driveB/sub", "",       "@/driveB", "@/driveB");
    row("mount point removed, folder on another", MountPointRemoved,  "",           "driveA", "/",        "@/driveA");
    row("no search permission",                   NoSearchPermission, "driveB/sub", "",       "@/driveB", "@/driveB");
    // clang-format on
}

void BrowsingTest::aDriveThatCannotBeOpenedGivesWayToTheOpenFoldersDrive()
{
    QFETCH(Unready, how);
    QFETCH(QByteArray, start);
    QFETCH(QString, opened);
    QFETCH(QByteArray, shownFirst);
    QFETCH(QByteArray, shownAfter);
    if (how == Unready::NoSearchPermission && ::geteuid() == 0)
        QSKIP("file permissions do not bind root; see window.BrowsingTest.unprivileged");

    Browsable drives;
    const QString root = drives.tree.text("");
    // A source under /dev is a local medium: its mount point is listed only while it is a folder.
    drives.mounts.rewrite(Drives::Table + (how == Unready::ServerGone ? "server:/share @/unready nfs4 rw 0 0\n"
                                                                      : "/dev/vespran-medium @/unready ext4 rw 0 0\n"));
    if (how != Unready::ServerGone)
        drives.tree.folder("unready");
    if (how == Unready::NoSearchPermission)
        QVERIFY(::chmod(drives.tree.at("unready").constData(), 0) == 0);
    const auto searchable = qScopeGuard([&drives] { ::chmod(drives.tree.at("unready").constData(), 0755); });
    Desk desk(drives.tree.at(start));
    QVERIFY(desk.open());
    if (!opened.isEmpty())
        QVERIFY(desk.openFolder(opened));
    QCOMPARE(desk.drive1->drive(), shownFirst.replace('@', drives.tree.at("")));
    QCOMPARE(desk.drive1->itemText(desk.drive1->count() - 1), root + "/unready");
    if (how == Unready::MountPointRemoved)
        drives.tree.remove("unready");
    QSignalSpy driveChanges(desk.drive1, &DriveList::Change);
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    const QByteArray dirPath = desk.dir1->path();
    const QStringList dirRows = Names(*desk.dir1);
    const QByteArray filePath = desk.file1->path();
    const QStringList files = Names(*desk.file1);

    QTest::keyClick(desk.drive1, Qt::Key_End); // the last drive, "unready"
    QCOMPARE(driveChanges.count(), 1);
    QCOMPARE(desk.label4->text(), QStringLiteral("Not ready"));
    QCOMPARE(desk.drive1->drive(), shownAfter.replace('@', drives.tree.at("")));
    QCOMPARE(desk.dir1->path(), dirPath);
    QCOMPARE(Names(*desk.dir1), dirRows);
    QCOMPARE(desk.file1->path(), filePath);
    QCOMPARE(Names(*desk.file1), files);
    QCOMPARE(dirChanges.count(), 0);
}

void BrowsingTest::doubleClickOpensAFolder()
{
    Browsable drives;
    Desk desk(drives.tree.at("driveB"));
    QVERIFY(desk.open());
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);

    QVERIFY(desk.openFolder(QStringLiteral("sub")));
    QCOMPARE(dirChanges.count(), 1);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(desk.file1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.file1), QStringList{"s.mdl"});
    QCOMPARE(Names(*desk.dir1), (QStringList{drives.tree.text("driveB"), "sub", "deeper"}));

    QVERIFY(desk.openFolder(QStringLiteral("deeper")));
    QCOMPARE(dirChanges.count(), 2);
    QCOMPARE(Names(*desk.file1), QStringList{});

    // An ancestor goes back up.
    QVERIFY(desk.openFolder(drives.tree.text("driveB")));
    QCOMPARE(dirChanges.count(), 3);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB"));
    QCOMPARE(Names(*desk.file1), (QStringList{"b1.mdl", "B2.MDL"}));
}

void BrowsingTest::enterOpensTheHighlightedFolder()
{
    Browsable drives;
    Desk desk(drives.tree.at("driveB"));
    QVERIFY(desk.open());
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), desk.dir1);

    // Moving the highlight opens nothing.
    QTest::keyClick(desk.dir1, Qt::Key_Down); // "Other"
    QTest::keyClick(desk.dir1, Qt::Key_Down); // "sub"
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB"));

    QTest::keyClick(desk.dir1, Qt::Key_Return);
    QCOMPARE(dirChanges.count(), 1);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.file1), QStringList{"s.mdl"});

    QTest::keyClick(desk.dir1, Qt::Key_Up);
    QTest::keyClick(desk.dir1, Qt::Key_Enter);
    QCOMPARE(dirChanges.count(), 2);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB"));
}

void BrowsingTest::aFolderThatCannotBeReadKeepsTheOpenOne()
{
    FolderTree tree;
    tree.folder("doomed");
    tree.model("here.mdl", 12, 1);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    tree.remove("doomed");

    QVERIFY(desk.doubleClickInDir1(QStringLiteral("doomed")));
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(desk.dir1->path(), tree.at(""));
    QCOMPARE(Names(*desk.file1), QStringList{"here.mdl"});
    QCOMPARE(desk.dir1->setPath(tree.at("doomed")), fs::FolderContents::Opening::Failed);
    QCOMPARE(desk.dir1->path(), tree.at(""));
}

void BrowsingTest::folderChangeLeavesNoFileSelected()
{
    FolderTree tree;
    tree.model("top.mdl", 12, 1);
    tree.folder("sub");
    tree.model("sub/top.mdl", 12, 2);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QSignalSpy clicks(desk.file1, &FileList::Click);
    QVERIFY(desk.click(QStringLiteral("top.mdl")));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(desk.file1->fileName(), QByteArray("top.mdl"));

    QVERIFY(desk.openFolder(QStringLiteral("sub")));
    QCOMPARE(desk.file1->path(), tree.at("sub"));
    QCOMPARE(Names(*desk.file1), QStringList{"top.mdl"});
    QVERIFY(SelectedRows(*desk.file1).isEmpty());
    QVERIFY(desk.file1->fileName().isEmpty());
    QCOMPARE(clicks.count(), 1);
}

void BrowsingTest::afterAFolderChangeFile1HoldsTheFoldersModelFiles_data()
{
    QTest::addColumn<bool>("byDrive"); // else by a double-click in Dir1
    QTest::newRow("folder opened in Dir1") << false;
    QTest::newRow("drive chosen in Drive1") << true;
}

// File1 is shown from the read Dir1 made of the folder: the folder's regular files ending in ".mdl" and nothing
// else, and from then on it follows the folder by itself.
void BrowsingTest::afterAFolderChangeFile1HoldsTheFoldersModelFiles()
{
    QFETCH(bool, byDrive);

    Drives drives;
    const QByteArray folder = byDrive ? "driveB" : "driveA/sub";
    drives.tree.folder("driveA/sub");
    drives.tree.model("driveA/a.mdl", 12, 1);
    drives.tree.folder("elsewhere");
    drives.tree.file("elsewhere/target");
    for (const char* name : {"m.mdl", "UP.MDL", "notes.txt", "m.mdl.bak", ".hidden.mdl"})
        drives.tree.file(folder + '/' + name);
    drives.tree.folder(folder + "/folder.mdl");
    drives.tree.fifo(folder + "/pipe.mdl");
    drives.tree.link(folder + "/link.mdl", drives.tree.at("elsewhere/target"));
    drives.tree.link(folder + "/dead.mdl", drives.tree.at("nowhere"));
    Desk desk(drives.tree.at("driveA"));
    QVERIFY(desk.open());
    QCOMPARE(Names(*desk.file1), QStringList{"a.mdl"});

    if (byDrive)
        QTest::keyClick(desk.drive1, Qt::Key_Down);
    else
        QVERIFY(desk.openFolder(QStringLiteral("sub")));
    QCOMPARE(desk.dir1->path(), drives.tree.at(folder));
    QVERIFY(Names(*desk.dir1).contains(QStringLiteral("folder.mdl")));
    QCOMPARE(desk.file1->path(), drives.tree.at(folder));
    QCOMPARE(Names(*desk.file1), (QStringList{"link.mdl", "m.mdl", "UP.MDL"}));

    drives.tree.model(folder + "/new.mdl", 12, 2);
    QTRY_COMPARE(Names(*desk.file1), (QStringList{"link.mdl", "m.mdl", "new.mdl", "UP.MDL"}));
    drives.tree.remove(folder + "/m.mdl");
    QTRY_COMPARE(Names(*desk.file1), (QStringList{"link.mdl", "new.mdl", "UP.MDL"}));
}

QTEST_MAIN(BrowsingTest)
#include "BrowsingTest.moc"
