// The program under a limit on the size of the files it may write (a shell's "ulimit -f", a batch system's
// quota). Crossing the limit raises SIGXFSZ, which ends a process that does not ignore it, so this process
// starts as the program's main() does: the program's own start-up first, then the application object. The
// limit is set from outside before the process starts (see under-file-size-limit), and the samples longer than
// it are written there too, since they could not be written under it.
#include "MainWindow.h"
#include "ProcessSetup.h"
#include "WindowTestSupport.h"

#include "FileList.h"
#include "SampleModels.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/resource.h>

namespace {

// The limit CTest runs this under. The 4262-byte model fits below it, and the Distance's four bytes at 4264
// reach past it: a SEND stores the first of them and then fails.
constexpr rlim_t Limit = 4265;

} // namespace

class FileSizeLimitTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sendPastTheLimitFailsAndChangesNothing_data();
    void sendPastTheLimitFailsAndChangesNothing();

private:
    QByteArray folder_;
};

void FileSizeLimitTest::initTestCase()
{
    rlimit limit{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &limit) == 0);
    QVERIFY2(limit.rlim_cur == Limit, "not under the file-size limit: run as app.FileSizeLimitTest through CTest");
    folder_ = qgetenv("VESPRAN_SAMPLE_FOLDER");
    QVERIFY2(!folder_.isEmpty(), "VESPRAN_SAMPLE_FOLDER names no folder of sample models");
    samples::WriteSampleModel(folder_.toStdString() + "/short.mdl", 12, 5000, 4262);
}

void FileSizeLimitTest::sendPastTheLimitFailsAndChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("shown");
    // The write past the end is cut back to the old length; the one inside the file gets its old byte back.
    QTest::newRow("ends before the Distance") << "short.mdl" << qint64(4262) << "0";
    QTest::newRow("ends with the Distance") << "tower.mdl" << qint64(4268) << "120";
    QTest::newRow("full length") << "bridge.mdl" << qint64(8192) << "5000";
}

void FileSizeLimitTest::sendPastTheLimitFailsAndChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(qint64, length);
    QFETCH(QString, shown);
    const Snapshot before = Take(folder_);
    QCOMPARE(qint64(before.at(name.toStdString()).second.size()), length);
    const InFolder inFolder(folder_);
    MainWindow window;
    auto* file1 = Find<FileList>(window, "File1");
    auto* text1 = Find<QLineEdit>(window, "Text1");
    auto* label4 = Find<QLabel>(window, "Label4");
    QVERIFY(ShowActive(window));

    const int row = RowOf(*file1, name);
    QVERIFY(row >= 0);
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, RowRect(*file1, row).center());
    QCOMPARE(label4->text(), shown);
    QVERIFY(text1->isEnabled());
    QTest::mouseClick(text1, Qt::LeftButton);
    QTest::keyClicks(text1, "77");
    QTest::mouseClick(Find<QPushButton>(window, "Command2"), Qt::LeftButton);

    // Still here: the write failed instead of ending the process, and says so.
    QCOMPARE(label4->text(), QStringLiteral("Write failed"));
    QVERIFY(text1->isEnabled());
    QCOMPARE(text1->text(), QStringLiteral("77"));
    QVERIFY(window.editor().modelAccepted());
    QCOMPARE(Unexpected(before, Take(folder_)), QString());
}

// As the program's main(): its start-up, then the application object.
int main(int argc, char** argv)
{
    SetUpProcess();
    QApplication application(argc, argv);
    FileSizeLimitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileSizeLimitTest.moc"
