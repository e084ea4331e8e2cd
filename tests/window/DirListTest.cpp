// The directory list on its own: the rows it shows for a folder and how its path is set and read. What
// assistive technology sees of it is in AccessibilityTest.
#include "DirList.h"
#include "PathText.h"
#include "WindowTestSupport.h"

#include <QSignalSpy>

class DirListTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreAncestorsThenSubfolders();
    void setPath_data();
    void setPath();
    void settingTheSameFolderRaisesNoChange();
    void folderThatIsNotUtf8CanBeOpened();
};

void DirListTest::rowsAreAncestorsThenSubfolders()
{
    FolderTree tree;
    const FakeMounts mounts(tree, "/dev/x @/drive ext4 rw 0 0\n");
    tree.folder("drive");
    tree.folder("drive/open");
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma"})
        tree.folder("drive/open/" + QByteArray(name));
    tree.file("drive/open/file.mdl");
    tree.fifo("drive/open/pipe");
    tree.folder("elsewhere");
    tree.link("drive/open/linked", tree.at("elsewhere"));
    tree.link("drive/open/dangling", tree.at("nowhere"));

    DirList list;
    QVERIFY(list.setPath(tree.text("drive/open")));
    QCOMPARE(Names(list), (QStringList{tree.text("drive"), "open", "Alpha", "beta", "gamma", "linked"}));
    // The open folder is the highlighted row.
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(list.path(), tree.text("drive/open"));
}

void DirListTest::setPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("opens");
    QTest::addColumn<bool>("ok");

    QTest::newRow("absolute") << "@/a/b" << QByteArray("a/b") << true;
    QTest::newRow("trailing separator") << "@/a/b/" << QByteArray("a/b") << true;
    QTest::newRow("doubled separators") << "@//a///b" << QByteArray("a/b") << true;
    QTest::newRow("dot and dot-dot") << "@/a/./b/../b" << QByteArray("a/b") << true;
    QTest::newRow("relative to the open folder") << "b" << QByteArray("a/b") << true;
    QTest::newRow("parent") << ".." << QByteArray("") << true;
    QTest::newRow("missing folder") << "@/a/none" << QByteArray("a") << false;
    QTest::newRow("a file") << "@/a/file" << QByteArray("a") << false;
}

void DirListTest::setPath()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, opens);
    QFETCH(bool, ok);

    FolderTree tree;
    tree.folder("a");
    tree.folder("a/b");
    tree.file("a/file");
    DirList list;
    QVERIFY(list.setPath(tree.text("a")));
    QSignalSpy changes(&list, &DirList::Change);
    QCOMPARE(list.setPath(path.replace(u'@', tree.text(""))), ok);
    QCOMPARE(list.path(), tree.text(opens));
    QCOMPARE(changes.count(), ok ? 1 : 0);

    QVERIFY(list.setPath(QStringLiteral("/")));
    QCOMPARE(list.path(), QStringLiteral("/"));
    QCOMPARE(list.item(0)->text(), QStringLiteral("/"));
}

void DirListTest::settingTheSameFolderRaisesNoChange()
{
    FolderTree tree;
    tree.folder("a");
    DirList list;
    QVERIFY(list.setPath(tree.text("")));
    QSignalSpy changes(&list, &DirList::Change);
    QVERIFY(list.setPath(tree.text("") + u'/'));
    QCOMPARE(changes.count(), 0);
    // The list is read again all the same, so a new subfolder shows.
    tree.folder("b");
    QVERIFY(list.setPath(tree.text("")));
    QVERIFY(Names(list).contains(QStringLiteral("b")));
}

void DirListTest::folderThatIsNotUtf8CanBeOpened()
{
    FolderTree tree;
    tree.folder("d\xff");
    tree.folder("d\xff/inside");
    tree.folder("d\xef\xbf\xbd");
    DirList list;
    QVERIFY(list.setPath(tree.text("")));
    // Shown the way the toolkit shows such names, opened by its own bytes.
    QCOMPARE(Names(list).count(QString::fromUtf8("d\xef\xbf\xbd")), 2);
    QVERIFY(list.setPath(paths::TextFromBytes(tree.at("d\xff"))));
    QCOMPARE(list.pathBytes(), tree.at("d\xff"));
    QCOMPARE(Names(list).last(), QStringLiteral("inside"));
}

QTEST_MAIN(DirListTest)
#include "DirListTest.moc"
