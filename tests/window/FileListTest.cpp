// The file list in the window: which entries it lists and in what order, when it raises Click, following its
// folder, and names that are not UTF-8. What assistive technology sees of it is in AccessibilityTest.
#include "FileList.h"
#include "DirList.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ClickRow(FileList& list, int row)
{
    list.scrollTo(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
}

// The path the rest of the program makes of the selected entry: folder, one "/", name.
QByteArray ProgramPath(const FileList& list)
{
    return list.path() + '/' + list.fileName();
}

// What the regular file at `path` holds; nothing when no regular file can be opened there.
std::optional<QByteArray> ContentOf(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    QFile file;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

enum class Entry
{
    File,
    Folder,
    Fifo,
    LinkToFile,
    LinkToFolder,
    DanglingLink
};

} // namespace

class FileListTest : public QObject
{
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void sortedWithoutRegardToCase();
    void settingThePathSelectsNothingAndRaisesNoClick();
    void clickComesFromMouseAndArrowKeys();
    void otherMouseButtonsSelectNothing_data();
    void otherMouseButtonsSelectNothing();
    void firstKeyAfterTheListIsFilledAgain_data();
    void firstKeyAfterTheListIsFilledAgain();
    void followsItsFolderKeepingTheSelection();
    void nameThatIsNotUtf8NamesThatFile();
    void namesOfAnyBytesAreShownAndReachTheirFiles_data();
    void namesOfAnyBytesAreShownAndReachTheirFiles();
    void folderThatIsNotUtf8IsListed();
    void unreadableFolderListsNothing();
    void rootFolderPathEndsInSeparator();
    void showsTheFolderListsReadAndFollowsWhatChangesAfterIt();
    void theFolderReadAgainKeepsTheListWhereItWas();
};

void FileListTest::matching_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("listed");

    QTest::newRow("lower case") << QByteArray("model.mdl") << Entry::File << true;
    QTest::newRow("upper case") << QByteArray("MODEL.MDL") << Entry::File << true;
    QTest::newRow("mixed case") << QByteArray("Model.mDl") << Entry::File << true;
    QTest::newRow("UTF-8 name") << QByteArray("Br\xc3\xbc"
                                              "cke.mdl")
                                << Entry::File << true;
    QTest::newRow("blank in name") << QByteArray("two words.mdl") << Entry::File << true;
    QTest::newRow("other ending") << QByteArray("model.txt") << Entry::File << false;
    QTest::newRow("ending inside") << QByteArray("model.mdl.bak") << Entry::File << false;
    QTest::newRow("longer ending") << QByteArray("model.mdlx") << Entry::File << false;
    QTest::newRow("no dot") << QByteArray("modelmdl") << Entry::File << false;
    QTest::newRow("dot-file") << QByteArray(".hidden.mdl") << Entry::File << false;
    QTest::newRow("ending alone") << QByteArray(".mdl") << Entry::File << false;
    QTest::newRow("folder") << QByteArray("folder.mdl") << Entry::Folder << false;
    QTest::newRow("FIFO") << QByteArray("pipe.mdl") << Entry::Fifo << false;
    QTest::newRow("link to file") << QByteArray("link.mdl") << Entry::LinkToFile << true;
    QTest::newRow("link to folder") << QByteArray("dirlink.mdl") << Entry::LinkToFolder << false;
    QTest::newRow("dangling link") << QByteArray("dead.mdl") << Entry::DanglingLink << false;
}

void FileListTest::matching()
{
    QFETCH(QByteArray, name);
    QFETCH(Entry, entry);
    QFETCH(bool, listed);

    FolderTree tree;
    tree.folder("in");
    tree.folder("elsewhere");
    tree.file("elsewhere/target.bin");
    tree.model("in/reference.mdl", 12, 1);
    const QByteArray at = "in/" + name;
    switch (entry) {
    case Entry::File:
        tree.file(at);
        break;
    case Entry::Folder:
        tree.folder(at);
        break;
    case Entry::Fifo:
        tree.fifo(at);
        break;
    case Entry::LinkToFile:
        tree.link(at, tree.at("elsewhere/target.bin"));
        break;
    case Entry::LinkToFolder:
        tree.link(at, tree.at("elsewhere"));
        break;
    case Entry::DanglingLink:
        tree.link(at, tree.at("nowhere"));
        break;
    }

    const Desk desk(tree.at("in"));
    QStringList expected{"reference.mdl"};
    if (listed) {
        expected.append(QString::fromUtf8(name));
        expected.sort(Qt::CaseInsensitive);
    }
    QCOMPARE(Names(*desk.file1), expected);
}

void FileListTest::sortedWithoutRegardToCase()
{
    FolderTree tree;
    for (const char* name : {"b.mdl", "C.MDL", "a2.mdl", "A1.mdl", "_x.mdl", "\xc3\x84pfel.mdl", "Zebra.mdl"})
        tree.file(name);
    const Desk desk(tree.at(""));
    QCOMPARE(Names(*desk.file1), (QStringList{"_x.mdl", "A1.mdl", "a2.mdl", "b.mdl", "C.MDL", "Zebra.mdl",
                                              QString::fromUtf8("\xc3\x84pfel.mdl")}));
}

void FileListTest::settingThePathSelectsNothingAndRaisesNoClick()
{
    FolderTree tree;
    tree.folder("one");
    tree.folder("two");
    tree.file("one/a.mdl");
    tree.file("two/b.mdl");
    tree.file("two/c.mdl");
    Desk desk(tree.at("one"));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QSignalSpy clicks(&list, &FileList::Click);
    ClickRow(list, 0);
    QCOMPARE(clicks.count(), 1);

    // The window sets the list's path as the folder list opens another folder.
    QCOMPARE(desk.dir1->setPath(tree.at("two")), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), tree.at("two"));
    QCOMPARE(Names(list), (QStringList{"b.mdl", "c.mdl"}));
    QVERIFY(SelectedRows(list).isEmpty());
    QVERIFY(list.fileName().isEmpty());
    QCOMPARE(clicks.count(), 1);
}

void FileListTest::clickComesFromMouseAndArrowKeys()
{
    FolderTree tree;
    for (const char* name : {"a.mdl", "b.mdl", "c.mdl"})
        tree.file(name);
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QSignalSpy clicks(&list, &FileList::Click);
    QStringList namesAtClick;
    connect(&list, &FileList::Click, this, [&] { namesAtClick.append(QString::fromUtf8(list.fileName())); });

    ClickRow(list, 1);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down); // already on the last entry: nothing newly selected
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Home);
    // A press on the selected entry looks at the same file again.
    ClickRow(list, 0);
    QCOMPARE(namesAtClick, (QStringList{"b.mdl", "c.mdl", "b.mdl", "a.mdl", "a.mdl"}));
    QCOMPARE(list.path(), tree.at(""));

    // A press beside the entries selects nothing: with one entry left, below it.
    tree.remove("b.mdl");
    tree.remove("c.mdl");
    QTRY_COMPARE(Names(list), QStringList{"a.mdl"});
    QVERIFY(RowRect(list, 0).bottom() < list.viewport()->height() - 3);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 2));
    QCOMPARE(clicks.count(), 5);
    QCOMPARE(list.fileName(), QByteArray("a.mdl"));
}

void FileListTest::otherMouseButtonsSelectNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Click comes from the left button only, so another button that moved the selection would leave the window
// showing, and SEND writing into, another file than the one highlighted.
void FileListTest::otherMouseButtonsSelectNothing()
{
    QFETCH(Qt::MouseButton, button);
    FolderTree tree;
    for (const char* name : {"a.mdl", "b.mdl"})
        tree.file(name);
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    ClickRow(list, 0);
    QSignalSpy clicks(&list, &FileList::Click);

    const QPoint onB = RowRect(list, 1).center();
    QTest::mouseClick(list.viewport(), button, {}, onB);
    QTest::mouseDClick(list.viewport(), button, {}, onB);
    QTest::mousePress(list.viewport(), button, {}, RowRect(list, 0).center());
    QTest::mouseMove(list.viewport(), onB);
    QTest::mouseRelease(list.viewport(), button, {}, onB);

    QCOMPARE(list.fileName(), QByteArray("a.mdl"));
    QCOMPARE(clicks.count(), 0);
}

void FileListTest::firstKeyAfterTheListIsFilledAgain_data()
{
    QTest::addColumn<bool>("folderChanged"); // else the path was set
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("selected");

    for (const bool folderChanged : {false, true}) {
        const char* how = folderChanged ? "folder changed" : "path set";
        QTest::newRow(qPrintable(QStringLiteral("%1, Down").arg(how)))
            << folderChanged << int(Qt::Key_Down) << QByteArray("a.mdl");
        QTest::newRow(qPrintable(QStringLiteral("%1, Up").arg(how)))
            << folderChanged << int(Qt::Key_Up) << QByteArray("d.mdl");
        QTest::newRow(qPrintable(QStringLiteral("%1, End").arg(how)))
            << folderChanged << int(Qt::Key_End) << QByteArray("d.mdl");
    }
}

void FileListTest::firstKeyAfterTheListIsFilledAgain()
{
    QFETCH(bool, folderChanged);
    QFETCH(int, key);
    QFETCH(QByteArray, selected);

    FolderTree tree;
    tree.folder("other");
    for (const char* name : {"a.mdl", "b.mdl", "c.mdl"})
        tree.file(name);
    Desk desk(tree.at(folderChanged ? "" : "other"));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    list.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list.hasFocus());
    QSignalSpy clicks(&list, &FileList::Click);

    // The list is filled again while it has the focus and nothing is selected.
    tree.file("d.mdl");
    if (folderChanged)
        QTRY_COMPARE(list.count(), 4);
    else
        QCOMPARE(desk.dir1->setPath(tree.at("")), fs::FolderContents::Opening::Opened);
    QVERIFY(list.hasFocus());
    QCOMPARE(Names(list), (QStringList{"a.mdl", "b.mdl", "c.mdl", "d.mdl"}));
    QCOMPARE(clicks.count(), 0);

    QTest::keyClick(&list, Qt::Key(key));
    QCOMPARE(list.fileName(), selected);
    QCOMPARE(clicks.count(), 1);
}

void FileListTest::followsItsFolderKeepingTheSelection()
{
    FolderTree tree;
    tree.file("b.mdl");
    tree.file("d.mdl");
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QSignalSpy clicks(&list, &FileList::Click);
    ClickRow(list, 1);
    QCOMPARE(list.fileName(), QByteArray("d.mdl"));

    tree.file("a.mdl");
    tree.file("c.txt");
    QTRY_COMPARE(Names(list), (QStringList{"a.mdl", "b.mdl", "d.mdl"}));
    QCOMPARE(list.fileName(), QByteArray("d.mdl"));

    tree.remove("b.mdl");
    QTRY_COMPARE(Names(list), (QStringList{"a.mdl", "d.mdl"}));
    QCOMPARE(list.fileName(), QByteArray("d.mdl"));

    tree.remove("d.mdl");
    QTRY_COMPARE(Names(list), QStringList{"a.mdl"});
    QVERIFY(SelectedRows(list).isEmpty());
    QVERIFY(list.fileName().isEmpty());
    QCOMPARE(clicks.count(), 1);
}

void FileListTest::nameThatIsNotUtf8NamesThatFile()
{
    FolderTree tree;
    // A Latin-1 name, the name a careless decoding reaches instead (its byte E9 read as U+FFFD, which both
    // show as) and the UTF-8 name that reads like the first.
    const QMap<QByteArray, QByteArray> contents{
        {"caf\xe9.mdl", "latin1"}, {"caf\xef\xbf\xbd.mdl", "decoy"}, {"caf\xc3\xa9.mdl", "utf8"}};
    for (auto file = contents.begin(); file != contents.end(); ++file)
        tree.file(file.key(), file.value());
    // The temporary folder removes itself through text, which cannot name the file of the byte E9.
    const auto removeByteName = qScopeGuard([&tree] { tree.remove("caf\xe9.mdl"); });
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QCOMPARE(list.count(), 3);

    QSet<QByteArray> reached;
    for (int row = 0; row < list.count(); ++row) {
        ClickRow(list, row);
        const QByteArray name = list.fileName();
        QVERIFY2(contents.contains(name), name.toHex().constData());
        reached.insert(name);
        QCOMPARE(ProgramPath(list), tree.at(name));
        QCOMPARE(ContentOf(ProgramPath(list)).value_or("no file"), contents[name]);
    }
    QCOMPARE(reached.size(), 3);
}

void FileListTest::namesOfAnyBytesAreShownAndReachTheirFiles_data()
{
    QTest::addColumn<QByteArray>("stem");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("model") << true;
    QTest::newRow("UTF-8") << QByteArray("Br\xc3\xbc"
                                         "cke")
                           << true;
    QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x93\x81") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80"
                                                     "b")
                                       << false;
    QTest::newRow("truncated sequence") << QByteArray("a\xc3") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xb2\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("every high byte") << [] {
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b)
            all.append(char(b));
        return all;
    }() << false;
}

// The list shows a name's UTF-8 as its characters and any other byte as U+FFFD, never as text that holds
// something else; the name it gives for the entry is the file's own.
void FileListTest::namesOfAnyBytesAreShownAndReachTheirFiles()
{
    QFETCH(QByteArray, stem);
    QFETCH(bool, utf8);
    FolderTree tree;
    const QByteArray name = stem + ".mdl";
    tree.file(name, "bytes of " + name.toHex());
    Desk desk(tree.root());
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QCOMPARE(list.count(), 1);

    const QString shown = Names(list).front();
    QVERIFY(shown.endsWith(QStringLiteral(".mdl")));
    QCOMPARE(shown.contains(QChar::ReplacementCharacter), !utf8);
    if (utf8)
        QCOMPARE(shown, QString::fromUtf8(name));
    for (qsizetype i = 0; i < shown.size(); ++i)
        QVERIFY(!shown[i].isSurrogate() ||
                (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) ||
                (shown[i].isLowSurrogate() && i > 0 && shown[i - 1].isHighSurrogate()));

    ClickRow(list, 0);
    QCOMPARE(list.fileName(), name);
    QCOMPARE(ContentOf(ProgramPath(list)).value_or("no file"), "bytes of " + name.toHex());
}

void FileListTest::folderThatIsNotUtf8IsListed()
{
    FolderTree tree;
    tree.folder("d\xff");
    tree.file("d\xff/in.mdl", "in");
    tree.file("d\xff/\xe9.mdl", "e9");
    // The folder a careless decoding reaches instead, with files of the names it would look for.
    tree.folder("d\xef\xbf\xbd");
    tree.file("d\xef\xbf\xbd/in.mdl", "decoy");
    tree.file("d\xef\xbf\xbd/\xef\xbf\xbd.mdl", "decoy");
    const auto removeByteNames = qScopeGuard([&tree] {
        tree.remove("d\xff/in.mdl");
        tree.remove("d\xff/\xe9.mdl");
        tree.remove("d\xff");
    });
    Desk desk(tree.at("d\xff"));
    FileList& list = *desk.file1;
    QCOMPARE(Names(list), (QStringList{"in.mdl", QStringLiteral("\uFFFD.mdl")}));
    QCOMPARE(list.path(), tree.at("d\xff"));
    QVERIFY(desk.open());

    const QMap<QByteArray, QByteArray> contents{{"in.mdl", "in"}, {"\xe9.mdl", "e9"}};
    for (int row = 0; row < list.count(); ++row) {
        ClickRow(list, row);
        const QByteArray name = list.fileName();
        QVERIFY2(contents.contains(name), name.toHex().constData());
        QCOMPARE(ProgramPath(list), tree.at("d\xff/" + name));
        QCOMPARE(ContentOf(ProgramPath(list)).value_or("no file"), contents[name]);
    }
}

// Set to a folder other than the one open, which the program never does, it lists nothing.
void FileListTest::unreadableFolderListsNothing()
{
    FolderTree tree;
    tree.file("a.mdl");
    const Desk desk(tree.at(""));
    FileList& list = *desk.file1;
    QCOMPARE(list.count(), 1);
    list.setPath(tree.at("missing"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.path(), tree.at("missing"));
}

void FileListTest::rootFolderPathEndsInSeparator()
{
    FolderTree tree;
    const Desk desk(tree.at(""));
    FileList& list = *desk.file1;
    QCOMPARE(desk.dir1->setPath("/"), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), QByteArray("/"));
    QCOMPARE(desk.dir1->setPath(tree.at("") + '/'), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), tree.at(""));
}

// In the window both lists show one folder, which the folder list opens: the file list is shown from that
// read, and a file made after it, before the file list was set to the folder, still reaches the list.
void FileListTest::showsTheFolderListsReadAndFollowsWhatChangesAfterIt()
{
    FolderTree tree;
    tree.folder("open");
    tree.folder("open/folder.mdl");
    tree.file("open/a.mdl");
    tree.file("open/b.txt");
    const Desk desk(tree.at(""));
    DirList& dir = *desk.dir1;
    FileList& list = *desk.file1;
    // Made once the folder list has read the folder and before its Change sets the file list's path.
    connect(dir.model(), &QAbstractItemModel::modelReset, this, [&] {
        if (dir.path() == tree.at("open") && !QFile::exists(tree.text("open/late.mdl")))
            tree.file("open/late.mdl");
    });

    QCOMPARE(dir.setPath(tree.at("open")), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), tree.at("open"));
    // A read of its own would have found late.mdl at once.
    QCOMPARE(Names(list), QStringList{"a.mdl"});
    QTRY_COMPARE(Names(list), (QStringList{"a.mdl", "late.mdl"}));

    // Changes from then on come through the one watch, a row at a time.
    tree.file("open/z.MDL");
    tree.folder("open/new.mdl");
    QTRY_COMPARE(Names(list), (QStringList{"a.mdl", "late.mdl", "z.MDL"}));
    QTRY_VERIFY(Names(dir).contains(QStringLiteral("new.mdl")));
    tree.remove("open/a.mdl");
    QTRY_COMPARE(Names(list), (QStringList{"late.mdl", "z.MDL"}));
}

// The folder both lists show read again (opened again in the folder list, or after the watch lost count): the
// file list stays scrolled where it was, with the file selected still selected and in view.
void FileListTest::theFolderReadAgainKeepsTheListWhereItWas()
{
    FolderTree tree;
    for (int i = 0; i < 40; ++i)
        tree.file(QByteArray("m") + QByteArray::number(10 + i) + ".mdl");
    Desk desk(tree.root());
    DirList& dir = *desk.dir1;
    FileList& list = *desk.file1;
    QVERIFY(desk.open());
    list.scrollToBottom();
    QVERIFY(list.verticalScrollBar()->value() > 0);
    const int top = list.verticalScrollBar()->value();
    // The topmost entry in view, which a list merely scrolled to the selection would show at its bottom.
    const int row = list.indexAt(QPoint(5, 2)).row();
    QVERIFY(row > 0);
    ClickRow(list, row);
    const QByteArray selected = list.fileName();
    QSignalSpy clicks(&list, &FileList::Click);

    tree.file("m99.mdl");
    QCOMPARE(dir.setPath(tree.root()), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.count(), 41);
    QCOMPARE(list.fileName(), selected);
    QCOMPARE(list.verticalScrollBar()->value(), top);
    QCOMPARE(list.indexAt(QPoint(5, 2)).row(), row);
    QCOMPARE(clicks.count(), 0);
}

QTEST_MAIN(FileListTest)
#include "FileListTest.moc"
