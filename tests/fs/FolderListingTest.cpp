// The folder reading under the lists: the caseless order, on a few names and on thousands of them (case
// pairs, long shared prefixes, many ties, non-ASCII), and the entry kinds.
#include "FolderListing.h"
#include "FolderTree.h"
#include "PathText.h"

#include <QTest>

#include <QRandomGenerator>

#include <algorithm>

namespace {

// The order written plainly: case-folded text compared as UTF-8, the raw bytes breaking ties.
bool CaselessBefore(const QByteArray& a, const QByteArray& b)
{
    // Compared as UTF-8 bytes, which sort by code point; QString compares UTF-16 units, which
    // order characters beyond the first 65536 differently.
    const QByteArray keyA = paths::TextFromBytes(a).toCaseFolded().toUtf8();
    const QByteArray keyB = paths::TextFromBytes(b).toCaseFolded().toUtf8();
    // "A" and "a" share the key "a", so their bytes decide and "A" comes first. Only identical
    // names are left equal, so the expected order is unique even though std::sort is not stable.
    return keyA != keyB ? keyA < keyB : a < b;
}

QList<QByteArray> Names(const listing::NameList& list)
{
    QList<QByteArray> names;
    for (qsizetype i = 0; i < list.size(); ++i)
        names.append(list[i].toByteArray());
    return names;
}

} // namespace

class FolderListingTest : public QObject
{
    Q_OBJECT
private slots:
    void sortCaseless_data();
    void sortCaseless();
    void readFolderKinds();
    void unreadableFolderGivesNothing();
    void readFolderEntries_data();
    void readFolderEntries();
};

// Each row sets how many names are made, the bytes they are drawn from and how much of a fixed
// prefix they share.
void FolderListingTest::sortCaseless_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("alphabet");
    QTest::addColumn<int>("sharedPrefix");
    QTest::newRow("few") << 10 << QByteArray("aAbB") << 0;
    QTest::newRow("many, case pairs") << 3000 << QByteArray("aAbBzZ_09.") << 0;
    QTest::newRow("many, long shared prefix") << 3000 << QByteArray("xXyY") << 20;
    // Names of at most 7 letters from two give 255 different ones and just 8 case-folded keys, so
    // 5000 draws must bring ties and exact duplicates.
    QTest::newRow("many, short names with ties") << 5000 << QByteArray("aA") << 0;
    // Names are drawn byte by byte, so the two-byte characters here are often cut apart and the
    // sort also meets invalid UTF-8. The literal is split because "B" would otherwise be read as
    // part of the hex escape before it.
    QTest::newRow("many, non-ASCII") << 2000
                                     << QByteArray("a\xc3\x84\xc3\xa4"
                                                   "B")
                                     << 3;
}

void FolderListingTest::sortCaseless()
{
    QFETCH(int, count);
    QFETCH(QByteArray, alphabet);
    QFETCH(int, sharedPrefix);

    // Seeded from the row's own numbers, 3020 for the long prefix, so each run sorts the same
    // names and a failure can be repeated.
    QRandomGenerator random(count + sharedPrefix);
    QList<QByteArray> names;
    listing::NameList list;
    for (int i = 0; i < count; ++i) {
        QByteArray name = QByteArray("Common_Prefix_Of_Names").left(sharedPrefix);
        // The upper bound is excluded, so lengths run from 0 to 7. At 0 the name is the prefix
        // alone, or empty where there is no prefix.
        const int length = random.bounded(0, 8);
        for (int j = 0; j < length; ++j)
            name.append(alphabet[random.bounded(int(alphabet.size()))]);
        names.append(name);
        list.append(name);
    }
    // The plain order is the reference the list's own sort must match name for name, duplicates
    // included.
    std::sort(names.begin(), names.end(), CaselessBefore);
    list.sortCaseless();
    QCOMPARE(Names(list), names);
}

// Links count as what they lead to, so to-sub is a folder and to-a.mdl a file. The pipe, the dead
// link and the hidden folder appear under neither kind.
void FolderListingTest::readFolderKinds()
{
    FolderTree tree;
    tree.folder("sub");
    tree.folder(".hidden");
    tree.file("a.mdl");
    tree.file("b.txt");
    tree.fifo("pipe");
    tree.link("to-sub", tree.at("sub"));
    tree.link("to-a.mdl", tree.at("a.mdl"));
    tree.link("dead", tree.at("nowhere"));

    auto folders = listing::ReadFolder(tree.root(), listing::EntryKind::Folder);
    QVERIFY(folders);
    folders->sortCaseless();
    QCOMPARE(Names(*folders), (QList<QByteArray>{"sub", "to-sub"}));

    auto files = listing::ReadFolder(tree.root(), listing::EntryKind::RegularFile);
    QVERIFY(files);
    files->sortCaseless();
    QCOMPARE(Names(*files), (QList<QByteArray>{"a.mdl", "b.txt", "to-a.mdl"}));

    auto models = listing::ReadFolder(tree.root(), listing::EntryKind::RegularFile, &listing::IsModelFileName);
    QVERIFY(models);
    models->sortCaseless();
    QCOMPARE(Names(*models), (QList<QByteArray>{"a.mdl", "to-a.mdl"}));
    // Positions refer to the list as just sorted: a.mdl is 0 and to-a.mdl 1. A name the filter
    // kept out gives -1.
    QCOMPARE(models->indexOf("to-a.mdl"), 1);
    QCOMPARE(models->indexOf("b.txt"), -1);
}

// A missing path and a plain file yield no list at all, which a caller can tell from a list
// without entries.
void FolderListingTest::unreadableFolderGivesNothing()
{
    FolderTree tree;
    tree.file("plain");
    QVERIFY(!listing::ReadFolder(tree.at("missing"), listing::EntryKind::Folder));
    QVERIFY(!listing::ReadFolder(tree.at("plain"), listing::EntryKind::Folder));
}

// Only the files differ between the rows; the folders are the same for both and stand in the test
// itself.
void FolderListingTest::readFolderEntries_data()
{
    QTest::addColumn<bool>("modelsOnly");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::newRow("model files") << true << QList<QByteArray>{"a.mdl", "B.MDL", "to-a.mdl"};
    QTest::newRow("every regular file") << false << QList<QByteArray>{"a.mdl", "B.MDL", "c.txt", "to-a.mdl"};
}

// One pass gives each kind as the read of that kind alone does; the filter sorts out files, never folders.
void FolderListingTest::readFolderEntries()
{
    QFETCH(bool, modelsOnly);
    QFETCH(QList<QByteArray>, files);

    FolderTree tree;
    tree.folder("sub");
    tree.folder("folder.mdl");
    tree.folder(".hidden");
    tree.file("a.mdl");
    tree.file("B.MDL");
    tree.file("c.txt");
    tree.file(".hidden.mdl");
    // Bears a model's name but is neither file nor folder, so the kind must rule it out even where
    // the filter would pass it.
    tree.fifo("pipe.mdl");
    tree.link("to-sub", tree.at("sub"));
    tree.link("to-a.mdl", tree.at("a.mdl"));
    tree.link("dead.mdl", tree.at("nowhere"));
    // A null filter lets every regular file through.
    const listing::NameFilter filter = modelsOnly ? &listing::IsModelFileName : nullptr;

    auto entries = listing::ReadFolderEntries(tree.root(), filter);
    QVERIFY(entries);
    entries->folders.sortCaseless();
    entries->files.sortCaseless();
    // The same for both rows: sub stays although it is no model name, and folder.mdl is not taken
    // for a file.
    QCOMPARE(Names(entries->folders), (QList<QByteArray>{"folder.mdl", "sub", "to-sub"}));
    QCOMPARE(Names(entries->files), files);

    auto alone = listing::ReadFolder(tree.root(), listing::EntryKind::RegularFile, filter);
    QVERIFY(alone);
    alone->sortCaseless();
    QCOMPARE(Names(*alone), files);

    QVERIFY(!listing::ReadFolderEntries(tree.at("missing"), filter));
    QVERIFY(!listing::ReadFolderEntries(tree.at("c.txt"), filter));
}

// Runs without an application object, which these tests do not need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(FolderListingTest)
#include "FolderListingTest.moc"
