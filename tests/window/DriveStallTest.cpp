// A read of the drives that stalls, on a real file system in user space that holds the request: the mount
// table's volume labels in a folder that does not answer, or a disk's mount point whose stat does not. The
// window goes on answering meanwhile, Drive1 offers the drives it read last (at start "/"), and once the read
// answers its rows take their place, the shown drive staying shown and no Change raised.
#include "FaultyFileSystem.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QApplication>
#include <QSignalSpy>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// What of the drives' read stalls, and how the test's drives are set up for it.
enum class Stalled
{
    LabelFolder,    // the folder of volume labels lies on the file system, and its read does not answer
    MountPointStat, // a disk's mount point lies there, and its stat does not answer
};

struct Stall
{
    faulty::Call call;
    std::string path;
};

// The tree's three drives, driveB with a model in driveB/sub, and a fourth, driveC, that the table can gain.
class StallableDrives : public Drives
{
public:
    StallableDrives(Stalled stalled, const faulty::FileSystem& fileSystem)
    {
        tree.folder("driveB/sub");
        tree.model("driveB/sub/s.mdl", 12, 4);
        tree.file("devC");
        tree.folder("driveC");
        if (stalled == Stalled::LabelFolder) {
            tree.remove(".labels/STICK\\x20B");
            tree.remove(".labels");
            tree.link(".labels", QByteArray::fromStdString(fileSystem.root()) + "/labels");
            stall = {faulty::Call::Folder, "/labels"};
        } else {
            table += "/dev/vespran-disk " + QByteArray::fromStdString(fileSystem.root()) + "/disk ext4 rw 0 0\n";
            stall = {faulty::Call::Stat, "/disk"};
        }
        mounts.rewrite(table);
    }

    // The table with driveC mounted besides.
    QByteArray withDriveC() const { return table + "@/devC @/driveC ext4 rw 0 0\n"; }

    QByteArray table = Drives::Table;
    Stall stall{faulty::Call::Any, {}};
};

void PrepareFileSystem(faulty::FileSystem& fileSystem)
{
    fileSystem.addFolder("labels");
    fileSystem.addFolder("disk");
}

// Drive1's texts for the drives of the table read now, as the list shows them. Read by the test before it stalls
// anything: a stat made beside the window's own as a held one is let go may find the name gone.
QStringList DriveTexts()
{
    QStringList texts;
    for (const fs::Drive& drive : fs::ReadDrives()) {
        const QString root = QString::fromStdString(drive.root);
        texts.append(drive.label.empty() ? root : root + " [" + QString::fromStdString(drive.label) + "]");
    }
    return texts;
}

// Releases every stall after a while should the window's own thread be held by one, so that such a fault fails
// the test's checks rather than hanging it.
class ReleaseLater
{
public:
    explicit ReleaseLater(faulty::FileSystem& fileSystem)
        : thread_([this, &fileSystem] {
              std::unique_lock guard(lock_);
              if (!over_.wait_for(guard, std::chrono::seconds(10), [this] { return done_; }))
                  fileSystem.releaseAll();
          })
    {
    }
    ~ReleaseLater()
    {
        {
            const std::lock_guard guard(lock_);
            done_ = true;
        }
        over_.notify_all();
        thread_.join();
    }

private:
    std::mutex lock_;
    std::condition_variable over_;
    bool done_ = false;
    std::thread thread_;
};

bool ClickModel(FileList& file1, const QString& name)
{
    const int row = RowOf(file1, name);
    if (row < 0)
        return false;
    QTest::mouseClick(file1.viewport(), Qt::LeftButton, {}, RowRect(file1, row).center());
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Stalled)

class DriveStallTest : public QObject
{
    Q_OBJECT
private slots:
    void aStalledReadAtStartLeavesTheRootOffered_data();
    void aStalledReadAtStartLeavesTheRootOffered();
    void aStalledReadAsTheListDropsDownLeavesTheDrivesReadLast_data();
    void aStalledReadAsTheListDropsDownLeavesTheDrivesReadLast();

private:
    void stalls();
};

void DriveStallTest::stalls()
{
    QTest::addColumn<Stalled>("stalled");
    QTest::newRow("the label folder's read") << Stalled::LabelFolder;
    QTest::newRow("a disk's mount point's stat") << Stalled::MountPointStat;
}

void DriveStallTest::aStalledReadAtStartLeavesTheRootOffered_data()
{
    stalls();
}

void DriveStallTest::aStalledReadAtStartLeavesTheRootOffered()
{
    QFETCH(Stalled, stalled);
    faulty::FileSystem fileSystem;
    if (!fileSystem.mounted())
        QSKIP(("no file system in user space here: " + fileSystem.why()).c_str());
    PrepareFileSystem(fileSystem);
    StallableDrives drives(stalled, fileSystem);
    const Stall stall = drives.stall;
    // What the read gives once it answers, read before anything is held.
    const QStringList read = DriveTexts();
    QVERIFY(read.size() > 1);
    fileSystem.stall(stall.call, stall.path);
    const ReleaseLater watchdog(fileSystem);

    const InFolder in(drives.tree.at("driveB/sub"));
    MainWindow window;
    // The window was made while the read is held.
    QTRY_COMPARE(fileSystem.held(stall.call, stall.path), 1);
    auto* drive1 = Find<DriveList>(window, "Drive1");
    QCOMPARE(Names(*drive1), QStringList{"/"});
    QCOMPARE(drive1->drive(), QByteArray("/"));
    QSignalSpy driveChanges(drive1, &DriveList::Change);
    QSignalSpy dirChanges(Find<DirList>(window, "Dir1"), &DirList::Change);

    // The window answers meanwhile: the folder's model is listed, and a click shows its Distance.
    QVERIFY(ShowActive(window));
    auto* file1 = Find<FileList>(window, "File1");
    QCOMPARE(Names(*file1), QStringList{"s.mdl"});
    QVERIFY(ClickModel(*file1, "s.mdl"));
    QCOMPARE(Find<QLabel>(window, "Label4")->text(), QStringLiteral("4"));
    QCOMPARE(fileSystem.held(stall.call, stall.path), 1);

    fileSystem.release(stall.call, stall.path);
    QTRY_COMPARE(Names(*drive1), read);
    QCOMPARE(drive1->drive(), QByteArray("/"));
    QCOMPARE(driveChanges.count(), 0);
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(Find<QLabel>(window, "Label4")->text(), QStringLiteral("4"));
}

void DriveStallTest::aStalledReadAsTheListDropsDownLeavesTheDrivesReadLast_data()
{
    stalls();
}

void DriveStallTest::aStalledReadAsTheListDropsDownLeavesTheDrivesReadLast()
{
    QFETCH(Stalled, stalled);
    faulty::FileSystem fileSystem;
    if (!fileSystem.mounted())
        QSKIP(("no file system in user space here: " + fileSystem.why()).c_str());
    PrepareFileSystem(fileSystem);
    StallableDrives drives(stalled, fileSystem);
    const Stall stall = drives.stall;
    Desk desk(drives.tree.at("driveB/sub"));
    QVERIFY(desk.open());
    const QStringList before = Names(*desk.drive1);
    QCOMPARE(before, DriveTexts());
    QSignalSpy driveChanges(desk.drive1, &DriveList::Change);
    QSignalSpy dirChanges(desk.dir1, &DirList::Change);
    const QStringList dirRows = Names(*desk.dir1);

    drives.mounts.rewrite(drives.withDriveC());
    const QStringList read = DriveTexts();
    QVERIFY(read.contains(drives.tree.text("driveC")));
    fileSystem.stall(stall.call, stall.path);
    const ReleaseLater watchdog(fileSystem);
    desk.drive1->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTRY_COMPARE(fileSystem.held(stall.call, stall.path), 1);
    QCOMPARE(Names(*desk.drive1), before);
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveB"));

    // The window answers meanwhile; a drop-down again starts no second read while the first is held.
    desk.drive1->hidePopup();
    QVERIFY(desk.click("s.mdl"));
    QCOMPARE(desk.label4->text(), QStringLiteral("4"));
    desk.drive1->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(fileSystem.held(stall.call, stall.path), 1);
    QCOMPARE(Names(*desk.drive1), before);

    // The read answers: its rows, driveC among them, while the list is down; the drive shown stays.
    fileSystem.release(stall.call, stall.path);
    QTRY_COMPARE(Names(*desk.drive1), read);
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveB"));
    desk.drive1->hidePopup();
    QCOMPARE(desk.drive1->drive(), drives.tree.at("driveB"));
    QCOMPARE(driveChanges.count(), 0);
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(desk.dir1->path(), drives.tree.at("driveB/sub"));
    QCOMPARE(Names(*desk.dir1), dirRows);
    QCOMPARE(desk.label4->text(), QStringLiteral("4"));
}

QTEST_MAIN(DriveStallTest)
#include "DriveStallTest.moc"
