// The file list in the window under mouse gestures that move its highlight other than by a plain click: a
// drag to its edge, where it scrolls by itself under the still pointer, a drag past its last entry, a
// Ctrl+click, the wheel with the button held, and another button. Whatever the gesture, the highlighted entry
// is the file shown beside it and the one SEND writes, and one entry stays highlighted once one has been
// clicked. The events are QTest's, on the real window; the pointer the list's auto-scroll reads is put
// where each event says it is.
#include "DistanceText.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cstdint>
#include <memory>

namespace {

constexpr int Models = 10;

QByteArray ModelName(int i)
{
    return QByteArray("m0") + QByteArray::number(i) + ".mdl";
}

std::int32_t DistanceOf(int i)
{
    return 1000 + i;
}

// The number in the name of the model `name` ("m07.mdl" is 7).
int NumberOf(const QString& name)
{
    return name.mid(1, 2).toInt();
}

// Moves the held pointer to `point` of `widget`, where the list's auto-scroll finds it too.
void DragTo(QWidget* widget, QPoint point)
{
    QCursor::setPos(widget->mapToGlobal(point));
    QTest::mouseMove(widget, point);
}

} // namespace

class FileListGestureTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragToTheBottomEdge_data();
    void dragToTheBottomEdge();
    void dragPastTheLastEntry();
    void ctrlClickOnTheHighlightedEntry();
    void wheelWithTheButtonHeld();
    void otherButtonsMoveNoHighlight_data();
    void otherButtonsMoveNoHighlight();
    void highlightedFileRemovedByAnotherProgram();

private:
    QPoint centreOf(int i) const;
    // The one highlighted entry, its Distance beside it, ModelPath naming it, and SEND writing it alone.
    void checkHighlightIsInspected();

    std::unique_ptr<FolderTree> tree_;
    std::unique_ptr<Desk> desk_;
};

void FileListGestureTest::init()
{
    tree_ = std::make_unique<FolderTree>();
    for (int i = 0; i < Models; ++i)
        tree_->model(ModelName(i), 12, DistanceOf(i));
    desk_ = std::make_unique<Desk>(tree_->root());
    QVERIFY(desk_->open());
    // Short enough to scroll: the gestures below are about a list that does.
    QVERIFY(desk_->file1->verticalScrollBar()->maximum() > 0);
}

void FileListGestureTest::cleanup()
{
    desk_.reset();
    tree_.reset();
}

QPoint FileListGestureTest::centreOf(int i) const
{
    return RowRect(*desk_->file1, i).center();
}

void FileListGestureTest::checkHighlightIsInspected()
{
    FileList& file1 = *desk_->file1;
    const QList<int> selected = SelectedRows(file1);
    QCOMPARE(selected.size(), 1);
    const QByteArray name = Names(file1).at(selected.front()).toLatin1();
    QCOMPARE(file1.fileName(), name);
    QCOMPARE(Bytes(desk_->window.editor().modelPath()), tree_->at(name));
    QCOMPARE(desk_->label4->text(), QString::fromStdString(model::FormatDistance(DistanceOf(NumberOf(name)))));
    QVERIFY(desk_->text1->isEnabled());

    const Snapshot before = Take(tree_->root());
    QVERIFY(desk_->retype("42"));
    desk_->send();
    QCOMPARE(desk_->label4->text(), QStringLiteral(" 42"));
    QCOMPARE(Unexpected(before, Take(tree_->root()), name.toStdString(), 42), QString());
}

void FileListGestureTest::dragToTheBottomEdge_data()
{
    QTest::addColumn<int>("below"); // how far below the list's last row of pixels the pointer stops
    QTest::addColumn<int>("held");  // milliseconds
    for (const int below : {-1, 6})
        for (const int held : {300, 900})
            QTest::newRow(qPrintable(QStringLiteral("%1 px, %2 ms").arg(below).arg(held))) << below << held;
}

// Pressed on the highlighted entry and dragged to the list's bottom edge, where the list scrolls by itself
// under the still pointer until the button comes up.
void FileListGestureTest::dragToTheBottomEdge()
{
    QFETCH(int, below);
    QFETCH(int, held);
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(0))));
    QSignalSpy clicks(desk_->file1, &FileList::Click);
    QWidget* viewport = desk_->file1->viewport();
    const QPoint edge(centreOf(0).x(), viewport->height() - 1 + below);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(0));
    DragTo(viewport, edge);
    QTest::qWait(held);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, edge);

    // Else the gesture did not reach what it is about.
    QVERIFY(desk_->file1->verticalScrollBar()->value() > 0);
    QVERIFY(!clicks.isEmpty());
    checkHighlightIsInspected();
}

// Dragged from the last entry out of the list's bottom, where no entry is.
void FileListGestureTest::dragPastTheLastEntry()
{
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(Models - 1))));
    QWidget* viewport = desk_->file1->viewport();
    const QPoint last = centreOf(Models - 1);
    const QPoint below(last.x(), viewport->height() + 6);

    QTest::mousePress(viewport, Qt::LeftButton, {}, last);
    DragTo(viewport, below);
    QTest::qWait(300);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);

    QCOMPARE(desk_->file1->fileName(), ModelName(Models - 1));
    checkHighlightIsInspected();
}

void FileListGestureTest::ctrlClickOnTheHighlightedEntry()
{
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(2))));
    QTest::mouseClick(desk_->file1->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(2));

    QCOMPARE(desk_->file1->fileName(), ModelName(2));
    checkHighlightIsInspected();
}

// The wheel turned while the button is held on an entry, and the button let go where it was pressed: the list
// has scrolled another entry under the pointer.
void FileListGestureTest::wheelWithTheButtonHeld()
{
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(0))));
    QWidget* viewport = desk_->file1->viewport();
    const QPoint start = centreOf(0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    for (int turn = 0; turn < 3; ++turn) {
        QWheelEvent wheel(start, viewport->mapToGlobal(start), QPoint(), QPoint(0, -120), Qt::LeftButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);

    QVERIFY(desk_->file1->verticalScrollBar()->value() > 0);
    checkHighlightIsInspected();
}

void FileListGestureTest::otherButtonsMoveNoHighlight_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Only the left button looks at a file, so no other button may move the highlight away from it.
void FileListGestureTest::otherButtonsMoveNoHighlight()
{
    QFETCH(Qt::MouseButton, button);
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(0))));
    QWidget* viewport = desk_->file1->viewport();
    QTest::mouseClick(viewport, button, {}, centreOf(1));
    QTest::mousePress(viewport, button, {}, centreOf(1));
    DragTo(viewport, QPoint(centreOf(1).x(), viewport->height() - 1));
    QTest::qWait(300);
    QTest::mouseRelease(viewport, button, {}, QPoint(centreOf(1).x(), viewport->height() - 1));

    QCOMPARE(desk_->file1->fileName(), ModelName(0));
    checkHighlightIsInspected();
}

// The highlighted file goes while the window is open: the list follows its folder, and no Distance stays
// beside an entry that is not there, as after a move to the folder list.
void FileListGestureTest::highlightedFileRemovedByAnotherProgram()
{
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(3))));
    QCOMPARE(desk_->label4->text(), QStringLiteral("1003"));
    tree_->remove(ModelName(3));

    QTRY_COMPARE(desk_->file1->count(), Models - 1);
    QVERIFY(SelectedRows(*desk_->file1).isEmpty());
    QCOMPARE(desk_->label4->text(), QString());
    QVERIFY(!desk_->text1->isEnabled());
    // Nothing else changes: ModelPath still names the file last clicked, as after a move to the folder list.
    QCOMPARE(Bytes(desk_->window.editor().modelPath()), tree_->at(ModelName(3)));

    // The entry now in its row is highlighted only by a click of its own.
    QVERIFY(desk_->click(QString::fromLatin1(ModelName(4))));
    checkHighlightIsInspected();
}

QTEST_MAIN(FileListGestureTest)
#include "FileListGestureTest.moc"
