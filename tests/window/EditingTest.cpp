// Inspection and editing in the real window, driven with the mouse and the keyboard on folders of real model
// files: clicking a file, the New box, SEND and the clearing of the display. After every SEND the test reads
// back every file of the tree and allows exactly the four Distance bytes of the accepted file to change.
#include "BehaviourTable.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "NameListModel.h"
#include "SampleModels.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>

#include <cstdio>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Distance = std::optional<std::int32_t>;

} // namespace

namespace QTest {
template <> char* toString(const Distance& distance)
{
    return distance ? QTest::toString(*distance) : qstrdup("out of range");
}
} // namespace QTest

namespace {

// Records, for each change of a widget's enabled state, what Label4 showed at that moment.
class EnabledWatch : public QObject
{
public:
    EnabledWatch(QWidget* watched, const QLabel* label) : label_(label) { watched->installEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            seen.append(label_->text());
        return false;
    }

private:
    const QLabel* label_;
};

// Removes a file that a test had to place outside its temporary tree.
class Removes
{
public:
    explicit Removes(QByteArray path) : path_(std::move(path)) {}
    ~Removes()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    Removes(const Removes&) = delete;
    Removes& operator=(const Removes&) = delete;

private:
    QByteArray path_;
};

// Moves the entry `from` of `tree` to `to`, as another program does.
void Rename(const FolderTree& tree, const QByteArray& from, const QByteArray& to)
{
    QVERIFY2(std::rename(tree.at(from).constData(), tree.at(to).constData()) == 0, from.constData());
}

// Ways of breaking a file that the window has already listed or inspected. Each is done to the target of
// a link, in a folder File1 does not show, so that the list stays as it is.
enum class Break
{
    Vanish,
    Folder,
    Fifo,
    NoPermission,
};

void BreakFile(const FolderTree& tree, const QByteArray& relative, Break how)
{
    if (how == Break::NoPermission) {
        QVERIFY(::chmod(tree.at(relative).constData(), 0) == 0);
        return;
    }
    tree.remove(relative);
    if (how == Break::Folder)
        tree.folder(relative);
    else if (how == Break::Fifo)
        tree.fifo(relative);
}

// Ways of leaving the New box for the lists above it, each of which clears the display.
enum class Away
{
    ClickIntoDir1,  // a click on the open folder's row
    TabToDrive1,    // Tab pressed round past SEND and EXIT
    ShiftTabToDir1, // Shift+Tab pressed back past File1
};

// Files that do not carry the marker, put at the path of a file accepted at its click before SEND.
enum class Swap
{
    LinkToText,  // a symbolic link to a text file far shorter than the record
    OtherMarker, // a file as long as a model, with another marker
    TooShort,    // a file that ends before the marker
    OtherModel,  // a model of its own, never clicked
};

// The kinds of event that reached the inotify instance `fd` since it was last read, combined.
std::uint32_t EventsArrived(int fd)
{
    std::uint32_t seen = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    // The kernel queues an event within the call that causes it, so all are there once the click returns.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (const char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            seen |= event->mask;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return seen;
}

void AddBreakRows()
{
    QTest::addColumn<Break>("how");
    QTest::newRow("the file vanished") << Break::Vanish;
    QTest::newRow("a folder in its place") << Break::Folder;
    QTest::newRow("a FIFO in its place") << Break::Fifo;
    QTest::newRow("no permission") << Break::NoPermission;
}

} // namespace

Q_DECLARE_METATYPE(Break)
Q_DECLARE_METATYPE(Away)
Q_DECLARE_METATYPE(Swap)

class EditingTest : public QObject
{
    Q_OBJECT
private slots:
    void eachEventHasItsEffect_data();
    void eachEventHasItsEffect();

    void folderAndNameJoinWithOneSeparator_data();
    void folderAndNameJoinWithOneSeparator();
    void namesBeyondAscii();
    void folderThatIsNotUtf8_data();
    void folderThatIsNotUtf8();
    void typingChangesNothingElse_data();
    void typingChangesNothingElse();
    void gotFocusOfDrive1AtStartChangesNothing();
    void label4IsSetBeforeTheNewBoxState_data();
    void label4IsSetBeforeTheNewBoxState();
    void inspectionOnlyReads_data();
    void inspectionOnlyReads();

    void inspectionFailureCannotRead_data();
    void inspectionFailureCannotRead();
    void readOnlyFileIsShownAndItsWriteFails();
    void writeFailureKeepsWhatWasTyped();
    void sendOnAPathWithoutTheFileIsNotAsShown_data();
    void sendOnAPathWithoutTheFileIsNotAsShown();
    void fileSwappedBeforeSendIsNotWritten_data();
    void fileSwappedBeforeSendIsNotWritten();

    void keyboardOnly();
};

// Each row of the behaviour table (BehaviourTable.h) starts from an accepted or a rejected file with "77" typed,
// takes its event by mouse or keyboard and compares every value, what is shown and the disk.
void EditingTest::eachEventHasItsEffect_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(behaviour::Rows)); ++i)
        QTest::newRow(behaviour::Rows[i].name) << i;
}

void EditingTest::eachEventHasItsEffect()
{
    QFETCH(int, row);
    const behaviour::Row& expected = behaviour::Rows[row];
    using behaviour::Event;

    const Drives drives;
    const FolderTree& tree = drives.tree;
    tree.folder("driveA/sub");
    tree.folder("store");
    tree.model("driveA/a.mdl", 12, 5000);
    tree.model("driveA/b.mdl", 12, -3);
    tree.model("driveA/r.mdl", 7, 9);
    tree.model("driveA/sub/c.mdl", 12, 1);
    tree.model("driveB/d.mdl", 12, 2);
    tree.model("store/gone.mdl", 12, 3);
    tree.link("driveA/gone.mdl", tree.at("store/gone.mdl"));

    Desk desk(tree.at("driveA"));
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    QVERIFY(desk.type("77"));
    if (expected.prior == behaviour::Prior::Rejected)
        QVERIFY(desk.click("r.mdl"));
    tree.remove("store/gone.mdl");
    const Snapshot before = Take(tree.root());

    switch (expected.event) {
    case Event::ClickAccepted:
        QVERIFY(desk.click("b.mdl"));
        break;
    case Event::ClickRejected:
        QVERIFY(desk.click("r.mdl"));
        break;
    case Event::ClickUnreadable:
        QVERIFY(desk.click("gone.mdl"));
        break;
    case Event::TypeDigit:
        QVERIFY(desk.type("1"));
        break;
    case Event::Send:
        desk.send();
        break;
    case Event::FocusToDrive1:
        QVERIFY(desk.tabTo(desk.drive1));
        break;
    case Event::FocusToDir1:
        QVERIFY(desk.clickIntoDir1());
        break;
    case Event::DriveNotReady:
        // The last drive, a network share whose server is gone, chosen while the focus stays in the New box.
        QTest::keyClick(desk.drive1, Qt::Key_End);
        QCOMPARE(desk.drive1->drive(), tree.at("driveA"));
        QCOMPARE(desk.file1->path(), tree.at("driveA"));
        break;
    case Event::SelectionGone:
        // Another program moves the file shown out of the folder, and back once the window has followed.
        Rename(tree, "driveA/a.mdl", "store/a.mdl");
        QTRY_VERIFY(!Names(*desk.file1).contains(QStringLiteral("a.mdl")));
        Rename(tree, "store/a.mdl", "driveA/a.mdl");
        QTRY_VERIFY(Names(*desk.file1).contains(QStringLiteral("a.mdl")));
        QVERIFY(SelectedRows(*desk.file1).isEmpty());
        break;
    case Event::ChangeDrive1:
        // Keys sent to Drive1 while the focus stays in the New box: the Change alone, without a GotFocus.
        QTest::keyClick(desk.drive1, Qt::Key_Down);
        QCOMPARE(desk.file1->path(), tree.at("driveB"));
        break;
    case Event::ChangeDir1:
        QTest::keyClick(desk.dir1, Qt::Key_Down);
        QTest::keyClick(desk.dir1, Qt::Key_Return);
        QCOMPARE(desk.file1->path(), tree.at("driveA/sub"));
        break;
    }

    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at(QByteArray("driveA/") + expected.path));
    QCOMPARE(desk.window.editor().modelAccepted(), expected.accepted);
    QCOMPARE(desk.window.editor().newDistance(), expected.newDistance);
    CHECK_SHOWN(desk, expected.label4, expected.text1Enabled, expected.text1);
    QCOMPARE(Unexpected(before, Take(tree.root()), expected.aWritten ? "driveA/a.mdl" : "", 77), QString());
}

// The clicked file's path is its folder's path, one "/" unless the folder path ends in one, and its name.
// The root folder is the one folder whose path ends in "/"; the file for it is made there only when the
// test may write to "/" (as it may in the CI container, which runs as root), and removed at the end.
void EditingTest::folderAndNameJoinWithOneSeparator_data()
{
    QTest::addColumn<bool>("inRoot");
    QTest::newRow("the root folder") << true;
    QTest::newRow("any other folder") << false;
}

void EditingTest::folderAndNameJoinWithOneSeparator()
{
    QFETCH(bool, inRoot);
    FolderTree tree;
    const QByteArray name = "vespran-editing-" + QByteArray::number(::getpid()) + ".mdl";
    const QByteArray folder = inRoot ? QByteArray("/") : tree.root();
    const QByteArray file = inRoot ? "/" + name : tree.at(name);
    if (inRoot && ::access("/", W_OK) != 0)
        QSKIP("the root folder cannot be written here");
    samples::WriteSampleModel(file.toStdString(), 12, 5000);
    const Removes removes(inRoot ? file : QByteArray());
    const std::string before = ReadBytes(file.toStdString());

    Desk desk(folder);
    QVERIFY(desk.open());
    QCOMPARE(desk.file1->path().endsWith('/'), inRoot);
    QVERIFY(desk.click(QString::fromLatin1(name)));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), file);
    QVERIFY(desk.window.editor().modelAccepted());
    CHECK_SHOWN(desk, "5000", true, "");
    QVERIFY(desk.type("31"));
    desk.send();
    CHECK_SHOWN(desk, " 31", true, "");
    QCOMPARE(WrongWrite(before, ReadBytes(file.toStdString()), 31), QString());
}

// A name beyond ASCII reaches its file. A name whose bytes are no UTF-8 is listed, but its text cannot name
// the file, so it shows as unreadable rather than reaching the file whose name that text would give.
void EditingTest::namesBeyondAscii()
{
    FolderTree tree;
    tree.folder("Dämme");
    tree.model("Dämme/Brücke.mdl", 12, 5000);
    tree.model("Dämme/\xff.mdl", 12, 6000);
    tree.model("Dämme/?.mdl", 12, 7000);
    tree.model("Dämme/\xef\xbf\xbd.mdl", 12, 8000); // U+FFFD, the text that shows for the byte FF
    // The temporary folder removes itself through text, which cannot name the file of the byte FF.
    const auto removeByteName = qScopeGuard([&tree] { tree.remove("Dämme/\xff.mdl"); });
    Desk desk(tree.at("Dämme"));
    QVERIFY(desk.open());
    QVERIFY(desk.click(QStringLiteral("Brücke.mdl")));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("Dämme/Brücke.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    QVERIFY(desk.type("12"));
    Snapshot before = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, " 12", true, "");
    QCOMPARE(Unexpected(before, Take(tree.root()), "Dämme/Brücke.mdl", 12), QString());

    // Both entries show the same text, and each shows the Distance of its own file: the byte FF, and the
    // file named U+FFFD that a careless decoding of it would reach instead.
    QList<int> same;
    const QStringList rows = Names(*desk.file1);
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row] == QStringLiteral("\uFFFD.mdl"))
            same.append(row);
    QCOMPARE(same.size(), 2);
    QMap<QByteArray, QString> shown;
    int byteFF = -1;
    for (const int row : same) {
        QTest::mouseClick(desk.file1->viewport(), Qt::LeftButton, {}, RowRect(*desk.file1, row).center());
        shown[desk.file1->fileName()] = desk.label4->text();
        if (desk.file1->fileName() == "\xff.mdl")
            byteFF = row;
    }
    QCOMPARE(shown, (QMap<QByteArray, QString>{{"\xff.mdl", "6000"}, {"\xef\xbf\xbd.mdl", "8000"}}));
    QVERIFY(byteFF >= 0);

    QTest::mouseClick(desk.file1->viewport(), Qt::LeftButton, {}, RowRect(*desk.file1, byteFF).center());
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("Dämme/\xff.mdl"));
    CHECK_SHOWN(desk, "6000", true, "");
    QVERIFY(desk.type("-41"));
    before = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, "-41", true, "");
    QCOMPARE(Unexpected(before, Take(tree.root()), "Dämme/\xff.mdl", -41), QString());
}

// A folder whose name is not UTF-8, next to the folder that a careless decoding of its name would reach
// instead, holding a model of the same name and content: SEND writes into the folder's own file alone.
void EditingTest::folderThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("UTF-8 name") << QByteArray("m.mdl");
    QTest::newRow("name not UTF-8 either") << QByteArray("\xe9.mdl");
}

void EditingTest::folderThatIsNotUtf8()
{
    QFETCH(QByteArray, name);
    FolderTree tree;
    tree.folder("d\xff");
    tree.folder("d\xef\xbf\xbd");
    tree.model("d\xff/" + name, 12, 300);
    tree.model("d\xef\xbf\xbd/" + DisplayText(name.toStdString()).toUtf8(), 12, 300);
    // The temporary folder removes itself through text, which cannot name the folder of the byte FF.
    const auto removeByteNames = qScopeGuard([&tree, &name] {
        tree.remove("d\xff/" + name);
        tree.remove("d\xff");
    });
    Desk desk(tree.at("d\xff"));
    QVERIFY(desk.open());
    QCOMPARE(desk.file1->path(), tree.at("d\xff"));
    QVERIFY(desk.click(DisplayText(name.toStdString())));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("d\xff/" + name));
    CHECK_SHOWN(desk, "300", true, "");
    QVERIFY(desk.type("77"));
    const Snapshot before = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, " 77", true, "");
    QCOMPARE(Unexpected(before, Take(tree.root()), ("d\xff/" + name).toStdString(), 77), QString());
}

// Typing changes the box and NewDistance, and not a pixel of any other control.
void EditingTest::typingChangesNothingElse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Distance>("newDistance");
    QTest::newRow("digits") << "4711" << Distance(4711);
    QTest::newRow("a partial entry") << "-" << Distance(0);
    QTest::newRow("letters") << "abc" << Distance(0);
    QTest::newRow("out of range") << "99999999999" << Distance();
}

void EditingTest::typingChangesNothingElse()
{
    QFETCH(QString, typed);
    QFETCH(Distance, newDistance);
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    QVERIFY(desk.type(QString()));
    const auto look = [&desk] {
        QList<QImage> images;
        for (QObject* child : desk.window.children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && widget != desk.text1)
                images.append(widget->grab().toImage());
        return images;
    };
    const QList<QImage> shown = look();
    const Snapshot before = Take(tree.root());

    QTest::keyClicks(desk.text1, typed);
    QCOMPARE(desk.text1->text(), typed);
    QCOMPARE(desk.window.editor().newDistance(), newDistance);
    QVERIFY(look() == shown);
    CHECK_SHOWN(desk, "5000", true, typed);
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("a.mdl"));
    QVERIFY(desk.window.editor().modelAccepted());
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());
}

void EditingTest::gotFocusOfDrive1AtStartChangesNothing()
{
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    CHECK_SHOWN(desk, "", false, "");
    QVERIFY(desk.window.editor().modelPath().empty());
    QVERIFY(!desk.window.editor().modelAccepted());
    QCOMPARE(desk.window.editor().newDistance(), Distance(0));
    QVERIFY(SelectedRows(*desk.file1).isEmpty());
    QVERIFY(desk.label4->accessibleName().isEmpty());
}

// Label4 shows its new text before the New box changes its enabled state, so whatever follows the box's
// state (assistive technology included) finds the new text already there.
void EditingTest::label4IsSetBeforeTheNewBoxState_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("label4");
    QTest::newRow("accepted file") << "r.mdl"
                                   << "a.mdl"
                                   << "5000";
    QTest::newRow("rejected file") << "a.mdl"
                                   << "r.mdl"
                                   << "Not TAVO";
    QTest::newRow("failed inspection") << "a.mdl"
                                       << "gone.mdl"
                                       << "Cannot read";
    QTest::newRow("GotFocus of Dir1") << "a.mdl"
                                      << ""
                                      << "";
}

void EditingTest::label4IsSetBeforeTheNewBoxState()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, label4);
    FolderTree tree;
    tree.folder("store");
    tree.model("a.mdl", 12, 5000);
    tree.model("r.mdl", 7, 5000);
    tree.link("gone.mdl", tree.at("store/gone.mdl"));
    tree.model("store/gone.mdl", 12, 5000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click(first));
    tree.remove("store/gone.mdl");

    const EnabledWatch watch(desk.text1, desk.label4);
    if (then.isEmpty())
        QVERIFY(desk.clickIntoDir1());
    else
        QVERIFY(desk.click(then));
    QCOMPARE(watch.seen, QStringList{label4});
}

// A click opens the file for reading alone, so that programs following the file (a backup tool, a build, a
// lease holder) see no change. The open and the close that inotify reports show that the watch saw the click.
void EditingTest::inspectionOnlyReads_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("label4");
    QTest::newRow("accepted") << QByteArray("a.mdl") << "5000";
    QTest::newRow("another marker") << QByteArray("r.mdl") << "Not TAVO";
    QTest::newRow("too short") << QByteArray("s.mdl") << "Not TAVO";
}

void EditingTest::inspectionOnlyReads()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, label4);
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    tree.model("r.mdl", 7, 5000);
    samples::WriteSampleModel(tree.at("s.mdl").toStdString(), 12, 5000, 4000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, tree.at(name).constData(),
                                IN_OPEN | IN_CLOSE_NOWRITE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB) >= 0);

    QVERIFY(desk.click(QString::fromLatin1(name)));
    QCOMPARE(desk.label4->text(), label4);
    const std::uint32_t seen = EventsArrived(watch);
    QVERIFY2(seen & IN_OPEN, "the watch saw no open of the file");
    QVERIFY2(!(seen & IN_CLOSE_WRITE), "the file was opened for writing");
    QVERIFY2(!(seen & IN_MODIFY), "the file was written");
    QVERIFY2(!(seen & IN_ATTRIB), "the file's attributes changed");
    QVERIFY2(seen & IN_CLOSE_NOWRITE, "the file was not closed after reading");
}

void EditingTest::inspectionFailureCannotRead_data()
{
    AddBreakRows();
}

void EditingTest::inspectionFailureCannotRead()
{
    QFETCH(Break, how);
    if (how == Break::NoPermission && ::geteuid() == 0)
        QSKIP("file permissions do not bind root; see window.EditingTest.unprivileged");
    FolderTree tree;
    tree.folder("store");
    tree.model("a.mdl", 12, 5000);
    tree.model("store/x.mdl", 12, 6000);
    tree.link("x.mdl", tree.at("store/x.mdl"));
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    QVERIFY(desk.type("64"));
    BreakFile(tree, "store/x.mdl", how);
    const Snapshot before = Take(tree.root());

    QVERIFY(desk.click("x.mdl"));
    CHECK_SHOWN(desk, "Cannot read", false, "64");
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("x.mdl"));
    QVERIFY(!desk.window.editor().modelAccepted());
    QCOMPARE(desk.window.editor().newDistance(), Distance(64));
    // Nothing goes to the file accepted before the failed one either.
    desk.send();
    CHECK_SHOWN(desk, "Not sent", false, "64");
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());
}

// A file that cannot be written is still read, shown and accepted; SEND then fails and loses nothing.
// Root writes through any file mode, so only an ordinary user can see this.
void EditingTest::readOnlyFileIsShownAndItsWriteFails()
{
    if (::geteuid() == 0)
        QSKIP("file permissions do not bind root; see window.EditingTest.unprivileged");
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    QVERIFY(::chmod(tree.at("a.mdl").constData(), 0444) == 0);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    QVERIFY(desk.window.editor().modelAccepted());
    QVERIFY(desk.type("5"));
    const Snapshot before = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, "Write failed", true, "5");
    QCOMPARE(desk.window.editor().newDistance(), Distance(5));
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());
}

// The file system refusing the write into the file shown: nothing changes, the New box keeps what was typed,
// and once the file may be written again the same SEND writes it.
void EditingTest::writeFailureKeepsWhatWasTyped()
{
    if (::geteuid() == 0)
        QSKIP("file permissions do not bind root; see window.EditingTest.unprivileged");
    FolderTree tree;
    tree.folder("store");
    tree.model("store/x.mdl", 12, 6000);
    tree.link("x.mdl", tree.at("store/x.mdl"));
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("x.mdl"));
    CHECK_SHOWN(desk, "6000", true, "");
    QVERIFY(desk.type("808"));
    BreakFile(tree, "store/x.mdl", Break::NoPermission);
    const Snapshot before = Take(tree.root());

    desk.send();
    CHECK_SHOWN(desk, "Write failed", true, "808");
    QCOMPARE(desk.window.editor().newDistance(), Distance(808));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("x.mdl"));
    QVERIFY(desk.window.editor().modelAccepted());
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());

    QVERIFY(::chmod(tree.at("store/x.mdl").constData(), 0644) == 0);
    const Snapshot restored = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, " 808", true, "");
    QCOMPARE(Unexpected(restored, Take(tree.root()), "store/x.mdl", 808), QString());
}

// The path of the file shown no longer holds a regular file when SEND comes (the file gone, a folder or a FIFO
// in its place, reached through a link that now leads nowhere or to it): that is no longer the file shown.
// Nothing is made or written, the New box is disabled with its text kept, and nothing more is sent until a
// file is clicked again, not even into a new file made at the path.
void EditingTest::sendOnAPathWithoutTheFileIsNotAsShown_data()
{
    QTest::addColumn<Break>("how");
    QTest::newRow("the file vanished") << Break::Vanish;
    QTest::newRow("a folder in its place") << Break::Folder;
    QTest::newRow("a FIFO in its place") << Break::Fifo;
}

void EditingTest::sendOnAPathWithoutTheFileIsNotAsShown()
{
    QFETCH(Break, how);
    FolderTree tree;
    tree.folder("store");
    tree.model("store/x.mdl", 12, 6000);
    tree.link("x.mdl", tree.at("store/x.mdl"));
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("x.mdl"));
    CHECK_SHOWN(desk, "6000", true, "");
    QVERIFY(desk.type("808"));
    BreakFile(tree, "store/x.mdl", how);
    const Snapshot before = Take(tree.root());

    desk.send();
    CHECK_SHOWN(desk, "Not as shown", false, "808");
    QCOMPARE(desk.window.editor().newDistance(), Distance(808));
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("x.mdl"));
    QVERIFY(!desk.window.editor().modelAccepted());
    // A write never makes a file where there is none, nor touches what stands in its place.
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());

    if (how != Break::Vanish)
        tree.remove("store/x.mdl");
    tree.model("store/x.mdl", 12, 6000);
    const Snapshot remade = Take(tree.root());
    desk.send();
    CHECK_SHOWN(desk, "Not sent", false, "808");
    QCOMPARE(Unexpected(remade, Take(tree.root())), QString());
    QVERIFY(desk.click("x.mdl"));
    CHECK_SHOWN(desk, "6000", true, "808");
    desk.send();
    CHECK_SHOWN(desk, " 808", true, "");
    QCOMPARE(Unexpected(remade, Take(tree.root()), "store/x.mdl", 808), QString());
}

// SEND writes only the file its click showed, and only while it carries the marker. The clicked file rewritten
// in place without the marker, or another file put at its path (renamed over it, whatever it holds), is left
// as it is, and the window shows why: Label4 first, then the New box disabled, keeping the text, and a
// further SEND is not sent until a file is clicked again.
void EditingTest::fileSwappedBeforeSendIsNotWritten_data()
{
    QTest::addColumn<Swap>("swap");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("shown");
    QTest::newRow("another marker, in place") << Swap::OtherMarker << true << "Not TAVO";
    QTest::newRow("too short, in place") << Swap::TooShort << true << "Not TAVO";
    QTest::newRow("a link to a text file") << Swap::LinkToText << false << "Not as shown";
    QTest::newRow("another marker, renamed over it") << Swap::OtherMarker << false << "Not as shown";
    QTest::newRow("another model, renamed over it") << Swap::OtherModel << false << "Not as shown";
}

void EditingTest::fileSwappedBeforeSendIsNotWritten()
{
    QFETCH(Swap, swap);
    QFETCH(bool, inPlace);
    QFETCH(QString, shown);
    FolderTree tree;
    tree.folder("store");
    tree.file("store/notes.txt", "twenty-six bytes of text.\n");
    QCOMPARE(ReadBytes(tree.at("store/notes.txt").toStdString()).size(), std::size_t(26));
    tree.model("a.mdl", 12, 5000);
    tree.model("b.mdl", 12, 6000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QVERIFY(desk.click("a.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    QVERIFY(desk.type("77"));
    // Written beside it and renamed over it, as a program that saves by renaming does.
    const QByteArray made = inPlace ? QByteArray("a.mdl") : QByteArray("store/made");
    switch (swap) {
    case Swap::LinkToText:
        tree.link(made, tree.at("store/notes.txt"));
        break;
    case Swap::OtherMarker:
        tree.model(made, 7, 5000);
        break;
    case Swap::TooShort:
        samples::WriteSampleModel(tree.at(made).toStdString(), 12, 5000, 4000);
        break;
    case Swap::OtherModel:
        tree.model(made, 12, -3);
        break;
    }
    if (!inPlace)
        QVERIFY(::rename(tree.at(made).constData(), tree.at("a.mdl").constData()) == 0);
    const Snapshot before = Take(tree.root());

    const EnabledWatch watch(desk.text1, desk.label4);
    desk.send();
    CHECK_SHOWN(desk, shown, false, "77");
    QCOMPARE(watch.seen, QStringList{shown});
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("a.mdl"));
    QVERIFY(!desk.window.editor().modelAccepted());
    QCOMPARE(desk.window.editor().newDistance(), Distance(77));
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());

    desk.send();
    CHECK_SHOWN(desk, "Not sent", false, "77");
    QCOMPARE(Unexpected(before, Take(tree.root())), QString());
}

// The whole job without the mouse: Tab to the file list, an arrow key selects and so inspects a file, Tab
// to the New box, type, Tab to SEND and press it with Space.
void EditingTest::keyboardOnly()
{
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    tree.model("b.mdl", 12, 6000);
    tree.model("c.mdl", 7, 0);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    const Snapshot before = Take(tree.root());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desk.dir1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desk.file1);
    // Nothing is selected yet: the first Down selects the first file.
    QTest::keyClick(desk.file1, Qt::Key_Down);
    QCOMPARE(desk.file1->fileName(), QByteArray("a.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    QTest::keyClick(desk.file1, Qt::Key_Down);
    QCOMPARE(desk.file1->fileName(), QByteArray("b.mdl"));
    CHECK_SHOWN(desk, "6000", true, "");
    QTest::keyClick(desk.file1, Qt::Key_Up);
    QCOMPARE(desk.file1->fileName(), QByteArray("a.mdl"));
    CHECK_SHOWN(desk, "5000", true, "");
    QCOMPARE(Bytes(desk.window.editor().modelPath()), tree.at("a.mdl"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desk.text1);
    QTest::keyClicks(QApplication::focusWidget(), "4321");
    QCOMPARE(desk.window.editor().newDistance(), Distance(4321));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desk.send1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    CHECK_SHOWN(desk, " 4321", true, "");
    QCOMPARE(Unexpected(before, Take(tree.root()), "a.mdl", 4321), QString());
}

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
