// The real window on a folder of models whose file system holds the window's calls back until the test
// releases them, as a share gone away or a hung daemon would: the window takes events while a click or a
// SEND waits, a newer click replaces a stalled one, and a stalled SEND's result arrives once the file system
// answers, with the bytes on disk checked.
#include "FaultyFileSystem.h"
#include "MainWindow.h"
#include "ReleaseLater.h"
#include "WindowTestSupport.h"

#include "SampleModels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

QByteArray Model(std::int32_t marker, std::int32_t distance)
{
    const std::vector<std::uint8_t> bytes = samples::SampleBytes(marker, distance, 8192);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray OnDisk(const faulty::FileSystem& disk, const char* name)
{
    const faulty::Bytes bytes = disk.bytes(name);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Waits until the window's call on `path` is held, so that what follows comes while it waits.
bool Held(const faulty::FileSystem& disk, faulty::Call call, const std::string& path)
{
    return QTest::qWaitFor([&] { return disk.held(call, path) > 0; }, 10000);
}

} // namespace

class WaitingTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theWindowAnswersWhileAClickStalls();
    void aNewerClickReplacesAStalledOne();
    void aStalledSendsResultArrivesAndIsRight_data();
    void aStalledSendsResultArrivesAndIsRight();

private:
    std::unique_ptr<faulty::FileSystem> disk_;
    // A window whose thread waited in a call gets its answer late and fails the case, not hangs it.
    std::unique_ptr<ReleaseLater> watchdog_;
};

void WaitingTest::init()
{
    disk_ = std::make_unique<faulty::FileSystem>();
    if (!disk_->mounted())
        QSKIP(("no file system in user space here, so no call can be held back: " + disk_->why()).c_str());
    for (const auto& [name, marker, distance] : {std::tuple{"a.mdl", 12, 5000}, {"b.mdl", 12, -3}}) {
        const QByteArray bytes = Model(marker, distance);
        disk_->addFile(name, faulty::Bytes(bytes.begin(), bytes.end()));
    }
    watchdog_ = std::make_unique<ReleaseLater>([disk = disk_.get()] { disk->releaseAll(); }, std::chrono::seconds(15));
}

void WaitingTest::cleanup()
{
    watchdog_.reset();
    if (disk_)
        disk_->releaseAll();
    disk_.reset();
}

// While the click's inspection waits, Label4 is empty and the New box disabled; the window takes keys
// meanwhile; the answer is shown once the file system gives it.
void WaitingTest::theWindowAnswersWhileAClickStalls()
{
    faulty::FileSystem& disk = *disk_;
    Desk desk(QByteArray::fromStdString(disk.root()));
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    QVERIFY(desk.type("77"));
    disk.stall(faulty::Call::Read, "/b.mdl");

    QVERIFY(desk.click("b.mdl"));
    QVERIFY(Held(disk, faulty::Call::Read, "/b.mdl"));
    CHECK_SHOWN(desk, "", false, "77");
    // The window takes keys meanwhile: Up selects a.mdl, as a newer click would, and Down b.mdl again, whose
    // inspection waits in its turn.
    QTest::keyClick(desk.file1, Qt::Key_Up);
    CHECK_SHOWN(desk, "5000", true, "77");
    QTest::keyClick(desk.file1, Qt::Key_Down);
    CHECK_SHOWN(desk, "", false, "77");

    disk.release(faulty::Call::Read, "/b.mdl");
    QTRY_COMPARE(desk.label4->text(), QString("-3"));
    CHECK_SHOWN(desk, "-3", true, "77");
    QCOMPARE(Bytes(desk.window.editor().modelPath()), QByteArray::fromStdString(disk.root() + "/b.mdl"));
}

void WaitingTest::aNewerClickReplacesAStalledOne()
{
    faulty::FileSystem& disk = *disk_;
    Desk desk(QByteArray::fromStdString(disk.root()));
    QVERIFY(desk.open());
    disk.stall(faulty::Call::Read, "/b.mdl");
    QVERIFY(desk.click("b.mdl"));
    QVERIFY(Held(disk, faulty::Call::Read, "/b.mdl"));
    CHECK_SHOWN(desk, "", false, "");

    QVERIFY(desk.click("a.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    disk.release(faulty::Call::Read, "/b.mdl");
    // The older click's late answer is dropped.
    QTest::qWait(300);
    CHECK_SHOWN(desk, "5000", true, "");

    QVERIFY(desk.type("77"));
    desk.send();
    CHECK_SHOWN(desk, " 77", true, "");
    QCOMPARE(OnDisk(disk, "a.mdl"), Model(12, 77));
    QCOMPARE(OnDisk(disk, "b.mdl"), Model(12, -3));
}

void WaitingTest::aStalledSendsResultArrivesAndIsRight_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("write") << int(faulty::Call::Write);
    QTest::newRow("flush") << int(faulty::Call::Flush);
}

// While SEND's write waits, Label4 shows what it showed and the New box keeps its text, disabled; the result
// is shown once the file system answers, and the file holds the value.
void WaitingTest::aStalledSendsResultArrivesAndIsRight()
{
    QFETCH(int, call);
    const auto stalled = static_cast<faulty::Call>(call);
    faulty::FileSystem& disk = *disk_;
    Desk desk(QByteArray::fromStdString(disk.root()));
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    QVERIFY(desk.type("77"));
    disk.stall(stalled, "/a.mdl");

    desk.send();
    QVERIFY(Held(disk, stalled, "/a.mdl"));
    CHECK_SHOWN(desk, "5000", false, "77");

    disk.release(stalled, "/a.mdl");
    QTRY_COMPARE(desk.label4->text(), QString(" 77"));
    CHECK_SHOWN(desk, " 77", true, "");
    QCOMPARE(desk.window.editor().newDistance(), std::optional<std::int32_t>(0));
    QCOMPARE(OnDisk(disk, "a.mdl"), Model(12, 77));
    QCOMPARE(OnDisk(disk, "b.mdl"), Model(12, -3));
}

QTEST_MAIN(WaitingTest)
#include "WaitingTest.moc"
