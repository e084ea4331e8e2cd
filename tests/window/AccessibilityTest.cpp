// What assistive technology sees of the window: the name and description of each control, the drives, folders
// and files of the lists as children, and the changes of Label4 announced as they happen.
#include "MainWindow.h"
#include "WindowTestSupport.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What assistive technology is told while a test listens, and of which accessible object (the control itself
// or one of its children), as the bridge names it.
struct Heard
{
    QObject* object;
    QAccessible::Event type;
    QAccessible::Id about = 0;
};
// Global because QAccessible::installUpdateHandler takes a plain function pointer, which can't
// carry a list of its own. Entries stay in order of arrival, which the test of Label4's changes
// relies on, and that test empties the list before each step it counts.
std::vector<Heard> heard;

void Listen(QAccessibleEvent* event)
{
    QAccessibleInterface* about =
        event->type() == QAccessible::TableModelChanged ? nullptr : event->accessibleInterface();
    heard.push_back({event->object(), event->type(), about != nullptr ? QAccessible::uniqueId(about) : 0});
}

// Listens while it lives.
class Listening
{
public:
    Listening() : previous_(QAccessible::installUpdateHandler(&Listen)) { heard.clear(); }
    ~Listening() { QAccessible::installUpdateHandler(previous_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    QAccessible::UpdateHandler previous_;
};

// What the last event of `type` about `list` told assistive technology was selected or focused, read now: the
// name of that child, or why there is none.
QString LastHeardOf(const QObject* list, QAccessible::Event type)
{
    const auto last =
        std::find_if(heard.rbegin(), heard.rend(), [&](const Heard& h) { return h.object == list && h.type == type; });
    if (last == heard.rend())
        return QStringLiteral("<nothing heard>");
    QAccessibleInterface* about = QAccessible::accessibleInterface(last->about);
    if (about == nullptr)
        return QStringLiteral("<gone>");
    if (about->object() == list)
        return QStringLiteral("<the list itself>");
    return about->text(QAccessible::Name);
}

// Counts since the last heard.clear(), and for this one object: a name change of another control
// doesn't add to it.
int NameChangesOf(const QObject* object)
{
    return int(std::count_if(heard.begin(), heard.end(), [object](const Heard& h) {
        return h.object == object && h.type == QAccessible::NameChanged;
    }));
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void accessibleNames_data();
    void accessibleNames();
    void driveListSpeaksTheShownDrive();
    void drivesAreSeenByAssistiveTechnology();
    void dirListChildrenAreTheRows();
    void fileListChildrenAreTheEntries();
    void label4SpeaksItsText();
    void label4ChangesReachAssistiveTechnology();
    void theSelectedRowHeardIsTheHighlightedOneAfterTheFolderChanged_data();
    void theSelectedRowHeardIsTheHighlightedOneAfterTheFolderChanged();
};

// Drive1 has no row here, as its name changes with the drive it shows. The texts are compared
// exactly, so the three blanks and the trailing one in Label3's row count.
void AccessibilityTest::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("SEND") << "Command2"
                          << "SEND";
    QTest::newRow("EXIT") << "Command1"
                          << "EXIT";
    QTest::newRow("New box") << "Text1"
                             << "New:";
    QTest::newRow("directory list") << "Dir1"
                                    << "Folder";
    QTest::newRow("file list") << "File1"
                               << "MDL files";
    QTest::newRow("instruction") << "Label3"
                                 << "Highlight MDL file, enter new   Distance value, click SEND. ";
    QTest::newRow("New label") << "Label2"
                               << "New:";
    QTest::newRow("Current label") << "Label1"
                                   << "Current:";
    QTest::newRow("result at start") << "Label4"
                                     << "";
}

// Runs once for each row, with a new window each time, so Label4 is still empty in its row.
void AccessibilityTest::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    MainWindow window;
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(Find<QWidget>(window, qPrintable(control)));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

// On Linux a drop-down is named by the item it shows, so the drive list speaks the drive and its
// description says what the list is.
void AccessibilityTest::driveListSpeaksTheShownDrive()
{
    MainWindow window;
    auto* drive1 = Find<DriveList>(window, "Drive1");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(drive1);
    QVERIFY(accessible != nullptr);
    // Without this, an empty list would pass the next comparison with two empty strings.
    QVERIFY(!drive1->currentText().isEmpty());
    QCOMPARE(accessible->text(QAccessible::Name), drive1->currentText());
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Drive"));
}

void AccessibilityTest::drivesAreSeenByAssistiveTechnology()
{
    Drives drives;
    Desk desk(drives.tree.at("driveB"));
    QVERIFY(desk.open());
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(desk.drive1);
    QVERIFY(combo != nullptr);
    QCOMPARE(combo->role(), QAccessible::ComboBox);
    QCOMPARE(combo->text(QAccessible::Value), desk.drive1->currentText());
    // The drop-down's entries are the drives, in the order shown.
    QAccessibleInterface* list = combo->child(0);
    QVERIFY(list != nullptr);
    // QCOMPARE leaves the test on a difference, so the loop below asks only for children that
    // exist.
    QCOMPARE(list->childCount(), desk.drive1->count());
    for (int i = 0; i < desk.drive1->count(); ++i)
        QCOMPARE(list->child(i)->text(QAccessible::Name), desk.drive1->itemText(i));
}

void AccessibilityTest::dirListChildrenAreTheRows()
{
    FolderTree tree;
    tree.folder("one");
    tree.folder("two");
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    DirList& list = *desk.dir1;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(accessible != nullptr);
    const QStringList rows = Names(list);
    QCOMPARE(rows.mid(rows.size() - 2), (QStringList{"one", "two"}));
    QCOMPARE(accessible->childCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        QCOMPARE(child->text(QAccessible::Name), rows[i]);
        QCOMPARE(child->state().selected, i == list.currentIndex().row());
        QVERIFY(!child->rect().isEmpty());
    }
}

void AccessibilityTest::fileListChildrenAreTheEntries()
{
    FolderTree tree;
    for (const char* name : {"alpha.mdl", "beta.mdl", "gamma.mdl"})
        tree.file(name);
    Desk desk(tree.at(""));
    QVERIFY(desk.open());
    FileList& list = *desk.file1;
    QVERIFY(desk.click(QStringLiteral("beta.mdl")));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::List);
    QCOMPARE(accessible->childCount(), 3);
    const QStringList names{"alpha.mdl", "beta.mdl", "gamma.mdl"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* child = accessible->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(child->text(QAccessible::Name), names[i]);
        QCOMPARE(child->state().selected, i == 1);
        const QRect onScreen(list.viewport()->mapToGlobal(RowRect(list, i).topLeft()), RowRect(list, i).size());
        QCOMPARE(child->rect(), onScreen);
    }
}

// The description stays fixed and says what the number is, while the name follows the label's
// text: "5000" after the click, "-8" after sending.
void AccessibilityTest::label4SpeaksItsText()
{
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(desk.label4);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Current Distance"));
    QVERIFY(desk.click("a.mdl"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("5000"));
    QVERIFY(desk.type("-8"));
    desk.send();
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("-8"));
}

// Qt hands accessibility events on only while a platform bridge to assistive technology is active. The
// offscreen platform has none, so this runs for real under with-accessibility-bus (a virtual display and an
// accessibility bus), which sets VESPRAN_ACCESSIBILITY_BUS and makes a missing bridge a failure.
void AccessibilityTest::label4ChangesReachAssistiveTechnology()
{
    FolderTree tree;
    tree.model("a.mdl", 12, 5000);
    tree.model("r.mdl", 7, 5000);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    const bool busExpected = qEnvironmentVariableIsSet("VESPRAN_ACCESSIBILITY_BUS");
    if (!busExpected && QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the offscreen platform has no accessibility bridge; see window.AccessibilityTest.bus");
    // Waits up to 10 s, handling events meanwhile, as the bridge may become active only after the
    // program has started. Without it nothing would be heard and each count below would be 0.
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000), "no active accessibility bridge");
    heard.clear();
    const auto previous = QAccessible::installUpdateHandler(&Listen);
    // Puts the old handler back even when a failed check returns early. Being declared after the
    // desk, it runs before the desk is destroyed, so Listen doesn't hear the window's teardown.
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });

    // Counts Label4's name changes heard before Text1's first state change. Label4 then Text1
    // gives 1, Text1 then Label4 gives 0. If Text1 reports no state change, the search stops at
    // the end and all of Label4's changes count.
    const auto nameChangesBeforeStateChange = [&desk] {
        const auto state = std::find_if(heard.begin(), heard.end(), [&desk](const Heard& h) {
            return h.object == desk.text1 && h.type == QAccessible::StateChanged;
        });
        return int(std::count_if(heard.begin(), state, [&desk](const Heard& h) {
            return h.object == desk.label4 && h.type == QAccessible::NameChanged;
        }));
    };
    QVERIFY(desk.click("a.mdl"));
    QCOMPARE(NameChangesOf(desk.label4), 1);
    // The new Distance is announced before the New box becomes usable.
    QCOMPARE(nameChangesBeforeStateChange(), 1);
    // Each step starts from an empty list, so the expected 1 is that step's own announcement and
    // not a running total.
    heard.clear();
    QVERIFY(desk.click("r.mdl"));
    QCOMPARE(NameChangesOf(desk.label4), 1);
    QCOMPARE(nameChangesBeforeStateChange(), 1);
    heard.clear();
    QVERIFY(desk.clickIntoDir1());
    QCOMPARE(NameChangesOf(desk.label4), 1);
    heard.clear();
    // Sending after the click into Dir1 is refused, and the refusal must be announced too, once,
    // as "Not sent".
    desk.send();
    QCOMPARE(NameChangesOf(desk.label4), 1);
    QCOMPARE(desk.label4->text(), QStringLiteral("Not sent"));
}

using FolderChange = std::function<void(const FolderTree&)>;
Q_DECLARE_METATYPE(FolderChange)

void AccessibilityTest::theSelectedRowHeardIsTheHighlightedOneAfterTheFolderChanged_data()
{
    QTest::addColumn<FolderChange>("change");
    // Each before the window hears of any of it, so that the list takes it as one batch.
    QTest::newRow("the selected file made anew") << FolderChange([](const FolderTree& tree) {
        tree.remove("m.mdl");
        tree.model("m.mdl", 12, 5);
    });
    QTest::newRow("made anew among others coming and going") << FolderChange([](const FolderTree& tree) {
        tree.remove("n.mdl");
        tree.remove("m.mdl");
        tree.model("b2.mdl", 12, 1);
        tree.remove("c.mdl");
        tree.model("m.mdl", 12, 5);
        tree.remove("l.mdl");
        tree.model("x.mdl", 12, 1);
    });
    // The view moves the highlight of a row that goes to the next row, or to the one before where none is next:
    // here that is the selected file's new row.
    QTest::newRow("made anew, then the rows after it going") << FolderChange([](const FolderTree& tree) {
        tree.remove("m.mdl");
        tree.model("m.mdl", 12, 5);
        for (const char* name : {"n.mdl", "o.mdl", "p.mdl"})
            tree.remove(name);
    });
    QTest::newRow("the rows around it going") << FolderChange([](const FolderTree& tree) {
        for (const char* name : {"l.mdl", "n.mdl", "o.mdl", "a.mdl"})
            tree.remove(name);
    });
}

// Whatever the folder's changes do around the selected file, what the bridge last told assistive technology
// was selected, and where the focus is, is the row drawn highlighted, and so is what it answers when asked.
void AccessibilityTest::theSelectedRowHeardIsTheHighlightedOneAfterTheFolderChanged()
{
    QFETCH(FolderChange, change);
    FolderTree tree;
    for (const char* name : {"a.mdl", "b.mdl", "c.mdl", "k.mdl", "l.mdl", "m.mdl", "n.mdl", "o.mdl", "p.mdl"})
        tree.model(name, 12, 1);
    Desk desk(tree.root());
    QVERIFY(desk.open());
    const bool busExpected = qEnvironmentVariableIsSet("VESPRAN_ACCESSIBILITY_BUS");
    if (!busExpected && QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the offscreen platform has no accessibility bridge; see window.AccessibilityTest.bus");
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000), "no active accessibility bridge");
    const Listening listening;
    QVERIFY(desk.click(QStringLiteral("m.mdl")));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(desk.file1);
    // The children a screen reader has already asked for, as it does while it reads the list.
    for (int i = 0; i < list->childCount(); ++i)
        list->child(i);

    change(tree);
    // The watch reports in order: once a model made after the changes is listed, all of them were taken.
    tree.model("zz.mdl", 12, 1);
    QTRY_VERIFY(Names(*desk.file1).contains(QStringLiteral("zz.mdl")));

    const int row = RowOf(*desk.file1, QStringLiteral("m.mdl"));
    QCOMPARE(SelectedRows(*desk.file1), QList<int>{row});
    QCOMPARE(desk.file1->currentIndex().row(), row);
    QCOMPARE(LastHeardOf(desk.file1, QAccessible::SelectionAdd), QStringLiteral("m.mdl"));
    QCOMPARE(LastHeardOf(desk.file1, QAccessible::Focus), QStringLiteral("m.mdl"));
    const QList<QAccessibleInterface*> selected = list->tableInterface()->selectedCells();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front()->text(QAccessible::Name), QStringLiteral("m.mdl"));
    QCOMPARE(list->indexOfChild(selected.front()), row);
    const QStringList rows = Names(*desk.file1);
    QCOMPARE(list->childCount(), rows.size());
    for (int i = 0; i < list->childCount(); ++i)
        QCOMPARE(list->child(i)->text(QAccessible::Name), rows[i]);
}

// Makes the application object that widgets need, then runs the slots. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
