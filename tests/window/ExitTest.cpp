// EXIT and a close request from the window system: the event loop ends at once, the window goes away,
// no handler runs afterwards and no model file changes.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

QByteArray Contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Ending
{
    ExitClicked,
    ExitByKeyboard,
    CloseRequest,
};

} // namespace

class ExitTest : public QObject
{
    Q_OBJECT
private slots:
    void endsTheProgramAtOnce_data();
    void endsTheProgramAtOnce();
};

void ExitTest::endsTheProgramAtOnce_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("EXIT clicked") << Ending::ExitClicked;
    QTest::newRow("EXIT pressed with Space") << Ending::ExitByKeyboard;
    QTest::newRow("close request") << Ending::CloseRequest;
}

void ExitTest::endsTheProgramAtOnce()
{
    QFETCH(Ending, ending);

    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    const QByteArray before = Contents(tree.at("a.mdl"));
    const InFolder inTree(tree.root());
    MainWindow window;
    QVERIFY(ShowActive(window));
    auto* text1 = Find<QLineEdit>(window, "Text1");
    text1->setEnabled(true);
    text1->setText(QStringLiteral("1234")); // typed and never sent
    auto* exitButton = Find<QPushButton>(window, "Command1");

    // Everything a handler listens to; none of it may reach a handler once the program is ending.
    QSignalSpy driveFocus(Find<DriveList>(window, "Drive1"), &DriveList::GotFocus);
    QSignalSpy dirFocus(Find<DirList>(window, "Dir1"), &DirList::GotFocus);
    QSignalSpy dirChange(Find<DirList>(window, "Dir1"), &DirList::Change);
    QSignalSpy fileClick(Find<FileList>(window, "File1"), &FileList::Click);
    QSignalSpy textChange(text1, &QLineEdit::textChanged);
    QSignalSpy sendClick(Find<QPushButton>(window, "Command2"), &QPushButton::clicked);

    QTimer::singleShot(0, &window, [&] {
        switch (ending) {
        case Ending::ExitClicked:
            QTest::mouseClick(exitButton, Qt::LeftButton);
            break;
        case Ending::ExitByKeyboard:
            exitButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(exitButton, Qt::Key_Space);
            break;
        case Ending::CloseRequest: {
            QCloseEvent close;
            QApplication::sendEvent(&window, &close);
            QVERIFY(close.isAccepted());
            break;
        }
        }
        // Events the user might still have queued, and the focus moves of a window going away.
        Find<DriveList>(window, "Drive1")->setFocus(Qt::MouseFocusReason);
        Find<DirList>(window, "Dir1")->setFocus(Qt::MouseFocusReason);
        Find<DirList>(window, "Dir1")->setPath("/");
        text1->setText(QStringLiteral("99"));
        Find<QPushButton>(window, "Command2")->click();
    });
    // A safety net: if the loop does not end by itself, end it with a code the test rejects.
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();

    QCOMPARE(code, 0);
    QVERIFY(!window.isVisible());
    QCOMPARE(driveFocus.count(), 0);
    QCOMPARE(dirFocus.count(), 0);
    QCOMPARE(dirChange.count(), 0);
    QCOMPARE(fileClick.count(), 0);
    QCOMPARE(textChange.count(), 0);
    QCOMPARE(sendClick.count(), 0);
    QCOMPARE(Contents(tree.at("a.mdl")), before);
}

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
