// The window following its open folder while it is open: models and folders made, removed and renamed by
// another program reach File1 and Dir1 a row at a time, while the file the user selected stays the one
// selected, shown and written; the folder itself moved away or replaced, which the watch loses count of, read
// again and swapped in; and a folder shown where no watch can be had at all.
#include "DistanceText.h"
#include "OpenFolder.h"
#include "WindowTestSupport.h"

#include <QSignalSpy>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Renames `from` to `to` under the tree's root, in one step as a file manager does.
void Rename(const FolderTree& tree, const QByteArray& from, const QByteArray& to)
{
    QVERIFY2(std::rename(tree.at(from).constData(), tree.at(to).constData()) == 0, from.constData());
}

// The rows of File1 drawn highlighted: those whose background, past the end of any name, is not the list's.
QList<int> DrawnHighlighted(FileList& file1)
{
    const QImage drawn = file1.viewport()->grab().toImage();
    const QColor base = file1.palette().color(QPalette::Base);
    QList<int> rows;
    for (int row = 0; row < file1.count(); ++row) {
        const QRect box = RowRect(file1, row);
        const QPoint beyondText(file1.viewport()->width() - 4, box.center().y());
        if (drawn.pixelColor(beyondText * drawn.devicePixelRatio()) != base)
            rows.append(row);
    }
    return rows;
}

// The rows of Dir1 below the open folder's.
QStringList Subfolders(const DirList& dir1)
{
    return Names(dir1).mid(dir1.currentIndex().row() + 1);
}

using Step = std::function<void(const FolderTree&)>;

} // namespace

Q_DECLARE_METATYPE(Step)

class FollowingTest : public QObject
{
    Q_OBJECT
private slots:
    void otherEntriesChangeAroundTheSelectedFile_data();
    void otherEntriesChangeAroundTheSelectedFile();
    void theSelectedFileGoes_data();
    void theSelectedFileGoes();
    void theSelectedFileChangesUnderItsName_data();
    void theSelectedFileChangesUnderItsName();
    void theProgramsOwnWriteChangesNothingShown();
    void theOpenFolderReplacedIsReadAgain_data();
    void theOpenFolderReplacedIsReadAgain();
    void whereNoWatchCanBeHadTheFolderIsShownAsRead();
};

void FollowingTest::otherEntriesChangeAroundTheSelectedFile_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");

    const QStringList files{"a.mdl", "m.mdl"};
    const QStringList folders{"old"};
    QTest::newRow("model made") << Step([](const FolderTree& tree) { tree.model("c.mdl", 12, 3); })
                                << QStringList{"a.mdl", "c.mdl", "m.mdl"} << folders;
    QTest::newRow("model removed") << Step([](const FolderTree& tree) { tree.remove("a.mdl"); }) << QStringList{"m.mdl"}
                                   << folders;
    QTest::newRow("model renamed") << Step([](const FolderTree& tree) { Rename(tree, "a.mdl", "z.mdl"); })
                                   << QStringList{"m.mdl", "z.mdl"} << folders;
    QTest::newRow("model renamed to another ending")
        << Step([](const FolderTree& tree) { Rename(tree, "a.mdl", "a.txt"); }) << QStringList{"m.mdl"} << folders;
    QTest::newRow("other file renamed to a model")
        << Step([](const FolderTree& tree) { Rename(tree, "notes.txt", "B.MDL"); })
        << QStringList{"a.mdl", "B.MDL", "m.mdl"} << folders;
    QTest::newRow("other file made") << Step([](const FolderTree& tree) { tree.file("more.txt"); }) << files << folders;
    QTest::newRow("folder made") << Step([](const FolderTree& tree) { tree.folder("new"); }) << files
                                 << QStringList{"new", "old"};
    QTest::newRow("folder named like a model made")
        << Step([](const FolderTree& tree) { tree.folder("x.mdl"); }) << files << QStringList{"old", "x.mdl"};
    QTest::newRow("folder removed") << Step([](const FolderTree& tree) { tree.remove("old"); }) << files
                                    << QStringList{};
    QTest::newRow("folder renamed") << Step([](const FolderTree& tree) { Rename(tree, "old", "Alt"); }) << files
                                    << QStringList{"Alt"};
}

// Whatever else comes and goes, the file clicked stays highlighted without being looked at again, its
// Distance stays beside it, ModelPath names it, and SEND writes it and nothing else.
void FollowingTest::otherEntriesChangeAroundTheSelectedFile()
{
    QFETCH(Step, step);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    tree.model("m.mdl", 12, 2222);
    tree.file("notes.txt");
    tree.folder("old");
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QCOMPARE(desk.label4->text(), QStringLiteral("2222"));
    QSignalSpy clicks(desk.file1, &FileList::Click);
    QSignalSpy gone(desk.file1, &FileList::SelectionGone);

    step(tree);
    QTRY_COMPARE(Names(*desk.file1), files);
    QTRY_COMPARE(Subfolders(*desk.dir1), folders);
    QCOMPARE(desk.dir1->path(), tree.root());

    QCOMPARE(SelectedRows(*desk.file1), QList<int>{RowOf(*desk.file1, QStringLiteral("m.mdl"))});
    QCOMPARE(desk.file1->fileName(), QByteArray("m.mdl"));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(gone.count(), 0);
    QCOMPARE(desk.label4->text(), QStringLiteral("2222"));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("m.mdl"));
    const Snapshot before = Take(tree.root());
    QVERIFY(desk.retype("42"));
    desk.send();
    QCOMPARE(desk.label4->text(), QStringLiteral(" 42"));
    QCOMPARE(Unexpected(before, Take(tree.root()), "m.mdl", 42), QString());
}

void FollowingTest::theSelectedFileGoes_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("removed") << Step([](const FolderTree& tree) { tree.remove("m.mdl"); }) << QStringList{"a.mdl"};
    QTest::newRow("renamed") << Step([](const FolderTree& tree) { Rename(tree, "m.mdl", "n.mdl"); })
                             << QStringList{"a.mdl", "n.mdl"};
    QTest::newRow("renamed to another ending")
        << Step([](const FolderTree& tree) { Rename(tree, "m.mdl", "m.bak"); }) << QStringList{"a.mdl"};
}

// The highlighted file goes: nothing is highlighted, and its Distance goes with it, as after a move to the
// folder list; the entry now in its row is not selected for it.
void FollowingTest::theSelectedFileGoes()
{
    QFETCH(Step, step);
    QFETCH(QStringList, files);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    tree.model("m.mdl", 12, 2222);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QSignalSpy clicks(desk.file1, &FileList::Click);
    QSignalSpy gone(desk.file1, &FileList::SelectionGone);

    step(tree);
    QTRY_COMPARE(Names(*desk.file1), files);
    QCOMPARE(gone.count(), 1);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(SelectedRows(*desk.file1).isEmpty());
    QVERIFY(desk.file1->fileName().isEmpty());
    QCOMPARE(desk.label4->text(), QString());
    QVERIFY(!desk.text1->isEnabled());
}

void FollowingTest::theSelectedFileChangesUnderItsName_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<bool>("sendWrites"); // else SEND writes nothing
    QTest::addColumn<QStringList>("files");

    const QStringList files{"a.mdl", "m.mdl"};
    QTest::newRow("another model renamed over it")
        << Step([](const FolderTree& tree) { Rename(tree, "a.mdl", "m.mdl"); }) << "1" << true << QStringList{"m.mdl"};
    // A new file written beside it, then renamed over it.
    QTest::newRow("saved as editors save") << Step([](const FolderTree& tree) {
        tree.model("m.mdl.new", 12, 3333);
        Rename(tree, "m.mdl.new", "m.mdl");
    }) << "3333" << true << files;
    QTest::newRow("another model moved in from elsewhere")
        << Step([](const FolderTree& tree) { Rename(tree, "old/x.mdl", "m.mdl"); }) << "777" << true << files;
    QTest::newRow("rewritten in place") << Step([](const FolderTree& tree) { tree.model("m.mdl", 12, 6); }) << "6"
                                        << true << files;
    QTest::newRow("rewritten in place without the marker")
        << Step([](const FolderTree& tree) { tree.model("m.mdl", 7, 6); }) << "Not TAVO" << false << files;
    // Both before the window hears of either: the name never leaves the list, and the highlight stays on it.
    QTest::newRow("removed and made anew at once") << Step([](const FolderTree& tree) {
        tree.remove("m.mdl");
        tree.model("m.mdl", 12, 8);
    }) << "8" << true << files;
}

// Another program puts other bytes or another file under the highlighted name: the highlight stays, Label4 and
// the New box show what a click on the entry shows now, the text typed stays, and SEND writes the file whose
// Distance is shown.
void FollowingTest::theSelectedFileChangesUnderItsName()
{
    QFETCH(Step, step);
    QFETCH(QString, label4);
    QFETCH(bool, sendWrites);
    QFETCH(QStringList, files);

    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    tree.model("m.mdl", 12, 2222);
    tree.folder("old");
    tree.model("old/x.mdl", 12, 777);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QCOMPARE(desk.label4->text(), QStringLiteral("2222"));
    QVERIFY(desk.type("42"));
    QSignalSpy clicks(desk.file1, &FileList::Click);
    QSignalSpy gone(desk.file1, &FileList::SelectionGone);

    step(tree);
    QTRY_COMPARE(desk.label4->text(), label4);
    QCOMPARE(Names(*desk.file1), files);
    QCOMPARE(desk.text1->isEnabled(), sendWrites);
    QCOMPARE(desk.text1->text(), QStringLiteral("42"));
    const int row = RowOf(*desk.file1, QStringLiteral("m.mdl"));
    QCOMPARE(SelectedRows(*desk.file1), QList<int>{row});
    QCOMPARE(DrawnHighlighted(*desk.file1), QList<int>{row});
    QCOMPARE(desk.file1->fileName(), QByteArray("m.mdl"));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(gone.count(), 0);

    const Snapshot before = Take(tree.root());
    desk.send();
    if (sendWrites) {
        QCOMPARE(desk.label4->text(), QStringLiteral(" 42"));
        QCOMPARE(Unexpected(before, Take(tree.root()), "m.mdl", 42), QString());
    } else {
        QCOMPARE(desk.label4->text(), QStringLiteral("Not sent"));
        QCOMPARE(Unexpected(before, Take(tree.root())), QString());
    }
}

// SEND's own write reaches the watch like any other: the file is still the one shown and holds what SEND wrote,
// so the sent value stays shown as SEND showed it.
void FollowingTest::theProgramsOwnWriteChangesNothingShown()
{
    FolderTree tree;
    tree.model("m.mdl", 12, 2222);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QSignalSpy changed(desk.file1, &FileList::SelectedFileChanged);
    QVERIFY(desk.type("5000"));
    desk.send();
    QCOMPARE(desk.label4->text(), QStringLiteral(" 5000"));

    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(desk.label4->text(), QStringLiteral(" 5000"));
    QVERIFY(desk.text1->isEnabled());
    QCOMPARE(desk.text1->text(), QString());
    QCOMPARE(SelectedRows(*desk.file1), QList<int>{0});
    QCOMPARE(DrawnHighlighted(*desk.file1), QList<int>{0});
}

void FollowingTest::theOpenFolderReplacedIsReadAgain_data()
{
    QTest::addColumn<bool>("replaced");      // else the open folder is only moved away
    QTest::addColumn<bool>("selectedThere"); // the new folder holds a file of the selected one's name
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("moved away") << false << false << QStringList{} << QStringList{};
    QTest::newRow("replaced, the selected name there too")
        << true << true << QStringList{"c.mdl", "m.mdl"} << QStringList{"inner"};
    QTest::newRow("replaced, the selected name not there")
        << true << false << QStringList{"c.mdl"} << QStringList{"inner"};
}

// The open folder moved away, and another folder perhaps moved to its name: the watch follows the folder it
// was set on, so the lists are read again from the path they show, and follow what is there from then on.
void FollowingTest::theOpenFolderReplacedIsReadAgain()
{
    QFETCH(bool, replaced);
    QFETCH(bool, selectedThere);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);

    FolderTree tree;
    tree.folder("open");
    tree.model("open/a.mdl", 12, 1);
    tree.model("open/m.mdl", 12, 2222);
    tree.folder("open/sub");
    tree.folder("other");
    tree.model("other/c.mdl", 12, 3);
    tree.folder("other/inner");
    if (selectedThere)
        tree.model("other/m.mdl", 12, 4444);
    Desk desk(tree.at("open"));
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QVERIFY(desk.type("42"));
    QSignalSpy clicks(desk.file1, &FileList::Click);
    QSignalSpy gone(desk.file1, &FileList::SelectionGone);

    Rename(tree, "open", "moved");
    if (replaced)
        Rename(tree, "other", "open");
    QTRY_COMPARE(Names(*desk.file1), files);
    QTRY_COMPARE(Subfolders(*desk.dir1), folders);
    QCOMPARE(desk.dir1->path(), tree.at("open"));
    QCOMPARE(desk.file1->path(), tree.at("open"));
    QCOMPARE(clicks.count(), 0);
    if (selectedThere) {
        // The name is still there, so it stays selected and shows the file now of that name, which SEND writes.
        QCOMPARE(gone.count(), 0);
        QCOMPARE(desk.file1->fileName(), QByteArray("m.mdl"));
        QCOMPARE(SelectedRows(*desk.file1), QList<int>{RowOf(*desk.file1, QStringLiteral("m.mdl"))});
        QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("open/m.mdl"));
        QTRY_COMPARE(desk.label4->text(), QStringLiteral("4444"));
        QCOMPARE(desk.text1->text(), QStringLiteral("42"));
        const Snapshot before = Take(tree.root());
        desk.send();
        QCOMPARE(desk.label4->text(), QStringLiteral(" 42"));
        QCOMPARE(Unexpected(before, Take(tree.root()), "open/m.mdl", 42), QString());
    } else {
        QCOMPARE(gone.count(), 1);
        QVERIFY(SelectedRows(*desk.file1).isEmpty());
        QCOMPARE(desk.label4->text(), QString());
        QVERIFY(!desk.text1->isEnabled());
    }

    if (!replaced)
        return;
    // Followed from then on: the folder now of that name.
    tree.model("open/d.mdl", 12, 5);
    tree.folder("open/later");
    QTRY_VERIFY(Names(*desk.file1).contains(QStringLiteral("d.mdl")));
    QTRY_VERIFY(Subfolders(*desk.dir1).contains(QStringLiteral("later")));
}

// Run where the user has no inotify instance left (window.FollowingTest.noWatch gives the test a user
// namespace whose limit is none): the lists show the folder as it was read, the window answers, and a read of
// the folder asked for again shows what changed. Nothing polls in its place.
void FollowingTest::whereNoWatchCanBeHadTheFolderIsShownAsRead()
{
    const int probe = inotify_init1(IN_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        QSKIP("a watch can be had here; window.FollowingTest.noWatch runs this where none can");
    }
    FolderTree tree;
    tree.model("a.mdl", 12, 1);
    tree.model("m.mdl", 12, 2222);
    tree.folder("sub");
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QCOMPARE(Names(*desk.file1), (QStringList{"a.mdl", "m.mdl"}));
    QCOMPARE(Subfolders(*desk.dir1), QStringList{"sub"});

    tree.model("new.mdl", 12, 3);
    bool answered = false;
    QTimer::singleShot(0, this, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    QTest::qWait(200);
    QCOMPARE(Names(*desk.file1), (QStringList{"a.mdl", "m.mdl"}));

    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QCOMPARE(desk.label4->text(), QStringLiteral("2222"));
    const Snapshot before = Take(tree.root());
    QVERIFY(desk.retype("42"));
    desk.send();
    QCOMPARE(Unexpected(before, Take(tree.root()), "m.mdl", 42), QString());

    // Opening the open folder again in Dir1 reads it again.
    QVERIFY(desk.doubleClickInDir1(desk.dir1->currentIndex().data().toString()));
    QCOMPARE(Names(*desk.file1), (QStringList{"a.mdl", "m.mdl", "new.mdl"}));
    QCOMPARE(desk.file1->fileName(), QByteArray("m.mdl"));
}

QTEST_MAIN(FollowingTest)
#include "FollowingTest.moc"
