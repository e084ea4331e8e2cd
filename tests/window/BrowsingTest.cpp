// Browsing in the window: a drive chosen in Drive1 opens in Dir1, whose Change runs inside Drive1's and
// points File1 at the new folder; folders opened in Dir1 with the mouse or the keyboard; a drive that
// cannot be opened.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

QStringList Names(const QComboBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->itemText(i));
    return names;
}

// Three drives of the test's own: two folders in the tree and a network drive whose server is gone.
class Drives
{
public:
    Drives()
        : mounts_(tree, "@/devA @/driveA ext4 rw 0 0\n"
                        "@/devB @/driveB ext4 rw 0 0\n"
                        "server:/export @/gone nfs4 rw 0 0\n")
    {
        tree.folder("driveA");
        tree.folder("driveA/inner");
        tree.model("driveA/a.mdl", 12, 1);
        tree.folder("driveB");
        tree.folder("driveB/sub");
        tree.folder("driveB/sub/deeper");
        tree.folder("driveB/Other");
        tree.folder("driveB/.hidden");
        tree.model("driveB/b1.mdl", 12, 2);
        tree.model("driveB/B2.MDL", 12, 3);
        tree.file("driveB/notes.txt");
        tree.model("driveB/sub/s.mdl", 12, 4);
        tree.file("devA");
        tree.file("devB");
        tree.folder(".labels");
        tree.link(".labels/STICK\\x20B", tree.at("devB"));
    }

    FolderTree tree;

private:
    FakeMounts mounts_;
};

void DoubleClick(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    const QPoint centre = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class BrowsingTest : public QObject
{
    Q_OBJECT
private slots:
    void drivesAreTheMountTablesRealFileSystems();
    void choosingADriveOpensItAndListsItsFiles();
    void aDriveThatCannotBeOpenedIsNotReady();
    void doubleClickOpensAFolder();
    void enterOpensTheHighlightedFolder();
    void aFolderThatCannotBeReadKeepsTheOpenOne();
    void folderChangeLeavesNoFileSelected();
};

void BrowsingTest::drivesAreTheMountTablesRealFileSystems()
{
    Drives drives;
    const InFolder inDrive(drives.tree.at("driveA/inner"));
    MainWindow window;
    auto* drive1 = Find<DriveList>(window, "Drive1");
    const QString root = drives.tree.text("");
    QCOMPARE(Names(drive1), (QStringList{"/", root + "/driveA", root + "/driveB [STICK B]", root + "/gone"}));
    // The drive at start is the one that holds the current folder, and Dir1 shows the path from its root.
    QCOMPARE(drive1->drive(), root + "/driveA");
    auto* dir1 = Find<DirList>(window, "Dir1");
    QCOMPARE(dir1->path(), root + "/driveA/inner");
    QCOMPARE(Names(dir1), (QStringList{root + "/driveA", "inner"}));
}

void BrowsingTest::choosingADriveOpensItAndListsItsFiles()
{
    Drives drives;
    const InFolder inDrive(drives.tree.at("driveA"));
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* drive1 = Find<DriveList>(window, "Drive1");
    auto* dir1 = Find<DirList>(window, "Dir1");
    auto* file1 = Find<FileList>(window, "File1");
    auto* label4 = Find<QLabel>(window, "Label4");
    auto* text1 = Find<QLineEdit>(window, "Text1");
    QTRY_COMPARE(QApplication::focusWidget(), drive1);
    label4->setText(QStringLiteral("shown before"));
    text1->setText(QStringLiteral("77"));

    QSignalSpy dirChanges(dir1, &DirList::Change);
    QSignalSpy clicks(file1, &FileList::Click);
    // Connected after the window's handler, so this runs the moment the handler has ended.
    struct AtHandlerEnd
    {
        int dirChanges = -1;
        QString dirPath, filePath;
        QStringList files;
    } atEnd;
    connect(drive1, &DriveList::Change, this, [&] {
        atEnd = {int(dirChanges.count()), dir1->path(), file1->path(), Names(file1)};
    });

    QTest::keyClick(drive1, Qt::Key_Down);
    const QString driveB = drives.tree.text("driveB");
    QCOMPARE(drive1->drive(), driveB);
    QCOMPARE(atEnd.dirChanges, 1); // Dir1's Change ran inside Drive1's
    QCOMPARE(atEnd.dirPath, driveB);
    QCOMPARE(atEnd.filePath, driveB);
    QCOMPARE(atEnd.files, (QStringList{"b1.mdl", "B2.MDL"}));
    QCOMPARE(Names(dir1), (QStringList{driveB, "Other", "sub"}));
    QVERIFY(file1->selectedItems().isEmpty());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(label4->text(), QStringLiteral("shown before"));
    QCOMPARE(text1->text(), QStringLiteral("77"));
}

void BrowsingTest::aDriveThatCannotBeOpenedIsNotReady()
{
    Drives drives;
    const InFolder inDrive(drives.tree.at("driveB/sub"));
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* drive1 = Find<DriveList>(window, "Drive1");
    auto* dir1 = Find<DirList>(window, "Dir1");
    auto* file1 = Find<FileList>(window, "File1");
    QTRY_COMPARE(QApplication::focusWidget(), drive1);
    QCOMPARE(drive1->drive(), drives.tree.text("driveB"));
    QSignalSpy dirChanges(dir1, &DirList::Change);
    const QStringList dirRows = Names(dir1);

    QTest::keyClick(drive1, Qt::Key_Down); // the network drive
    QCOMPARE(Find<QLabel>(window, "Label4")->text(), QStringLiteral("Not ready"));
    QCOMPARE(drive1->drive(), drives.tree.text("driveB"));
    QCOMPARE(dir1->path(), drives.tree.text("driveB/sub"));
    QCOMPARE(Names(dir1), dirRows);
    QCOMPARE(file1->path(), drives.tree.text("driveB/sub"));
    QCOMPARE(Names(file1), QStringList{"s.mdl"});
    QCOMPARE(dirChanges.count(), 0);
}

void BrowsingTest::doubleClickOpensAFolder()
{
    Drives drives;
    const InFolder inDrive(drives.tree.at("driveB"));
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* dir1 = Find<DirList>(window, "Dir1");
    auto* file1 = Find<FileList>(window, "File1");
    QSignalSpy dirChanges(dir1, &DirList::Change);

    DoubleClick(dir1, QStringLiteral("sub"));
    QCOMPARE(dirChanges.count(), 1);
    QCOMPARE(dir1->path(), drives.tree.text("driveB/sub"));
    QCOMPARE(file1->path(), drives.tree.text("driveB/sub"));
    QCOMPARE(Names(file1), QStringList{"s.mdl"});
    QCOMPARE(Names(dir1), (QStringList{drives.tree.text("driveB"), "sub", "deeper"}));

    DoubleClick(dir1, QStringLiteral("deeper"));
    QCOMPARE(dirChanges.count(), 2);
    QCOMPARE(Names(file1), QStringList{});

    // An ancestor goes back up.
    DoubleClick(dir1, drives.tree.text("driveB"));
    QCOMPARE(dirChanges.count(), 3);
    QCOMPARE(dir1->path(), drives.tree.text("driveB"));
    QCOMPARE(Names(file1), (QStringList{"b1.mdl", "B2.MDL"}));
}

void BrowsingTest::enterOpensTheHighlightedFolder()
{
    Drives drives;
    const InFolder inDrive(drives.tree.at("driveB"));
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* dir1 = Find<DirList>(window, "Dir1");
    auto* file1 = Find<FileList>(window, "File1");
    QSignalSpy dirChanges(dir1, &DirList::Change);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), dir1);

    // Moving the highlight opens nothing.
    QTest::keyClick(dir1, Qt::Key_Down); // "Other"
    QTest::keyClick(dir1, Qt::Key_Down); // "sub"
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(dir1->path(), drives.tree.text("driveB"));

    QTest::keyClick(dir1, Qt::Key_Return);
    QCOMPARE(dirChanges.count(), 1);
    QCOMPARE(dir1->path(), drives.tree.text("driveB/sub"));
    QCOMPARE(Names(file1), QStringList{"s.mdl"});

    QTest::keyClick(dir1, Qt::Key_Up);
    QTest::keyClick(dir1, Qt::Key_Enter);
    QCOMPARE(dirChanges.count(), 2);
    QCOMPARE(dir1->path(), drives.tree.text("driveB"));
}

void BrowsingTest::aFolderThatCannotBeReadKeepsTheOpenOne()
{
    FolderTree tree;
    tree.folder("doomed");
    tree.model("here.mdl", 12, 1);
    const InFolder inTree(tree.root());
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* dir1 = Find<DirList>(window, "Dir1");
    QSignalSpy dirChanges(dir1, &DirList::Change);
    tree.remove("doomed");

    DoubleClick(dir1, QStringLiteral("doomed"));
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(dir1->path(), tree.text(""));
    QCOMPARE(Names(Find<FileList>(window, "File1")), QStringList{"here.mdl"});
    QVERIFY(!dir1->setPath(tree.text("doomed")));
    QCOMPARE(dir1->path(), tree.text(""));
}

void BrowsingTest::folderChangeLeavesNoFileSelected()
{
    FolderTree tree;
    tree.model("top.mdl", 12, 1);
    tree.folder("sub");
    tree.model("sub/top.mdl", 12, 2);
    const InFolder inTree(tree.root());
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* file1 = Find<FileList>(window, "File1");
    QSignalSpy clicks(file1, &FileList::Click);
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualItemRect(file1->item(0)).center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(file1->fileName(), QStringLiteral("top.mdl"));

    DoubleClick(Find<DirList>(window, "Dir1"), QStringLiteral("sub"));
    QCOMPARE(file1->path(), tree.text("sub"));
    QCOMPARE(Names(file1), QStringList{"top.mdl"});
    QVERIFY(file1->selectedItems().isEmpty());
    QVERIFY(file1->fileName().isEmpty());
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(BrowsingTest)
#include "BrowsingTest.moc"
