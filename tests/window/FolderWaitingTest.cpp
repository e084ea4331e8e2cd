// The real window on folders of the stalling test file system, which holds the window's folder calls back as a
// share gone away or a hung daemon would: a folder whose read does not answer shows its path in Dir1 and an
// empty File1 while the window goes on taking keys and clicks, both fill once the read is released, another
// folder chosen meanwhile drops it, and a held stat of a name the watch reports or a held read made again
// after a lost count stops nothing.
#include "FaultyFileSystem.h"
#include "OpenFolder.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QTest>

#include <unistd.h>

namespace {

using Call = faulty::Call;

QByteArray Name(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

class FolderWaitingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFolderThatWaitsShowsItsPathWhileTheWindowAnswersAndFillsOnceRead();
    void anotherFolderChosenMeanwhileDropsTheOneThatWaits();
    void aNameWhoseStatIsHeldStopsNothing();
    void aReadMadeAgainThatIsHeldStopsNothing();

private:
    QByteArray root() const { return QByteArray::fromStdString(stalling_->root()); }
    QByteArray at(const char* name) const { return root() + "/" + name; }
    // A link in the tree to a path of the stalling file system, made without looking at what it names.
    void link(const FolderTree& tree, const char* relative, const QByteArray& target) const
    {
        QCOMPARE(::symlink(target.constData(), tree.at(relative).constData()), 0);
    }

    std::unique_ptr<faulty::FileSystem> stalling_;
};

void FolderWaitingTest::init()
{
    stalling_ = std::make_unique<faulty::FileSystem>();
    if (!stalling_->mounted())
        QSKIP(qPrintable(QString::fromStdString("no file system in user space here: " + stalling_->why())));
    stalling_->addFile("slow/a.mdl", {'x'});
    stalling_->addFolder("slow/inner");
    stalling_->addFile("b.mdl", {'x'});
}

void FolderWaitingTest::cleanup()
{
    if (stalling_ != nullptr && stalling_->mounted())
        stalling_->releaseAll();
    stalling_.reset();
}

void FolderWaitingTest::aFolderThatWaitsShowsItsPathWhileTheWindowAnswersAndFillsOnceRead()
{
    Desk desk(root());
    QVERIFY(desk.open());
    QCOMPARE(Names(*desk.file1), QStringList{"b.mdl"});
    stalling_->stall(Call::Folder, "/slow");
    QVERIFY(desk.doubleClickInDir1("slow"));

    // Dir1 shows the way to the folder, highlighted, and no subfolder; File1 is empty.
    QCOMPARE(desk.dir1->path(), at("slow"));
    const QStringList rows = Names(*desk.dir1);
    QCOMPARE(rows.last(), QStringLiteral("slow"));
    QCOMPARE(desk.dir1->currentIndex().row(), rows.size() - 1);
    QCOMPARE(desk.file1->count(), 0);
    QVERIFY(stalling_->held(Call::Folder, "/slow") >= 1);
    // The window takes keys meanwhile.
    QVERIFY(desk.tabTo(desk.exit1));
    QVERIFY(desk.tabTo(desk.dir1, true));

    stalling_->release(Call::Folder, "/slow");
    QTRY_COMPARE(Names(*desk.file1), QStringList{"a.mdl"});
    QCOMPARE(Names(*desk.dir1).last(), QStringLiteral("inner"));
    QCOMPARE(Names(*desk.dir1).at(desk.dir1->currentIndex().row()), QStringLiteral("slow"));
    QCOMPARE(desk.file1->path(), at("slow"));
}

void FolderWaitingTest::anotherFolderChosenMeanwhileDropsTheOneThatWaits()
{
    Desk desk(root());
    QVERIFY(desk.open());
    stalling_->stall(Call::Folder, "/slow");
    QVERIFY(desk.doubleClickInDir1("slow"));
    QCOMPARE(desk.file1->count(), 0);
    // Back to the folder above, which answers at once.
    // Its row shows its name, or its whole path where it is a drive's root.
    const QStringList rows = Names(*desk.dir1);
    const QString above =
        rows.contains(QString::fromUtf8(root())) ? QString::fromUtf8(root()) : QString::fromUtf8(Name(root()));
    QVERIFY(desk.doubleClickInDir1(above));
    QCOMPARE(Names(*desk.file1), QStringList{"b.mdl"});

    stalling_->release(Call::Folder, "/slow");
    QTest::qWait(300);
    QCOMPARE(desk.dir1->path(), root());
    QCOMPARE(desk.file1->path(), root());
    QCOMPARE(Names(*desk.file1), QStringList{"b.mdl"});
    QVERIFY(Names(*desk.dir1).contains(QStringLiteral("slow")));
}

// The stat of a link to the held file: the window still shows a model clicked meanwhile.
void FolderWaitingTest::aNameWhoseStatIsHeldStopsNothing()
{
    FolderTree tree;
    tree.model("near.mdl", 12, 7);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    stalling_->stall(Call::Stat, "/b.mdl");
    link(tree, "linked.mdl", at("b.mdl"));
    QTRY_VERIFY(stalling_->held(Call::Stat, "/b.mdl") >= 1);
    QVERIFY(desk.click(QStringLiteral("near.mdl")));
    QCOMPARE(desk.label4->text(), QStringLiteral("7"));
    QCOMPARE(Names(*desk.file1), QStringList{"near.mdl"});

    stalling_->release(Call::Stat, "/b.mdl");
    QTRY_COMPARE(Names(*desk.file1), (QStringList{"linked.mdl", "near.mdl"}));
    QCOMPARE(Names(*desk.file1).at(SelectedRows(*desk.file1).value(0, -1)), QStringLiteral("near.mdl"));
    QCOMPARE(desk.label4->text(), QStringLiteral("7"));
}

// The open folder replaced by another of its name, which holds a link to the held file: the folder read again
// is held on it, and the window goes on showing the folder as it was.
void FolderWaitingTest::aReadMadeAgainThatIsHeldStopsNothing()
{
    FolderTree tree;
    tree.folder("open");
    tree.model("open/near.mdl", 12, 7);
    tree.folder("next");
    link(tree, "next/linked.mdl", at("b.mdl"));
    Desk desk(tree.at("open"));
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("near.mdl")));
    stalling_->stall(Call::Stat, "/b.mdl");
    QCOMPARE(::rename(tree.at("open").constData(), tree.at("gone").constData()), 0);
    QCOMPARE(::rename(tree.at("next").constData(), tree.at("open").constData()), 0);
    QTRY_VERIFY(stalling_->held(Call::Stat, "/b.mdl") >= 1);
    QCOMPARE(Names(*desk.file1), QStringList{"near.mdl"});
    QVERIFY(desk.tabTo(desk.exit1));
    QCOMPARE(QApplication::focusWidget(), desk.exit1);

    stalling_->release(Call::Stat, "/b.mdl");
    QTRY_COMPARE(Names(*desk.file1), QStringList{"linked.mdl"});
    // The file shown went with the folder read again.
    QCOMPARE(desk.label4->text(), QString());
}

QTEST_MAIN(FolderWaitingTest)
#include "FolderWaitingTest.moc"
