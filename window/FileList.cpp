#include "FileList.h"

#include "ByteView.h"
#include "OpenFolder.h"
#include "Path.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <string_view>

FileList::FileList(QWidget* parent, OpenFolder& folder) : QListView(parent), folder_(folder), selection_(folder.files())
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(model_);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileList::selectionMoved);
    connect(&folder, &OpenFolder::namesReset, this, &FileList::namesReset);
    connect(&folder, &OpenFolder::rowsChanged, this, &FileList::rowsChanged);
    connect(&folder, &OpenFolder::filesWritten, this, &FileList::filesWritten);
    path_ = QByteArray::fromStdString(folder.path());
    showFolder(true);
}

void FileList::setPath(const QByteArray& path)
{
    const std::string folder =
        fs::FullPath(Bytes(path), path_.isEmpty() ? std::string(1, fs::Separator) : path_.toStdString());
    path_ = QByteArray::fromStdString(folder);
    selection_.clear();
    showFolder(folder_.path() == folder);
}

void FileList::showFolder(bool shown)
{
    const QScopedValueRollback quiet(listing_, true);
    shown_ = shown;
    model_->show({}, shown ? &folder_.files() : nullptr);
}

// The folder shown was read again, or another one was opened in it, which this list shows once its path is
// set to it (the window sets it as the directory list changes).
void FileList::namesReset()
{
    if (!shown_)
        return;
    if (Bytes(path_) != folder_.path()) {
        selection_.clear();
        showFolder(false);
        return;
    }
    {
        const QScopedValueRollback quiet(listing_, true);
        model_->show({}, &folder_.files());
        keepSelection();
    }
    // What the read shows under the selected name may be another file than the one shown.
    if (selection_.name())
        emit SelectedFileChanged();
}

namespace {

// Whether `row` of the file list is among those that go in `rows`.
bool RowGoes(int row, const std::vector<fs::FolderContents::RowChange>& rows)
{
    return row >= 0 && !fs::RowAfter(static_cast<std::size_t>(row), rows, fs::FolderContents::RowChange::List::Files);
}

} // namespace

void FileList::rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows)
{
    if (!shown_)
        return;
    const QScopedValueRollback quiet(listing_, true);
    // When the highlighted or the current row goes, the view moves both to a neighbour while it is told of the
    // rows one at a time, and tells assistive technology of each move with an index that the rest of the rows
    // make stale (or none at all): a screen reader would be left with another row, or none, as the selected
    // one. So they are taken off first, and put back, and told, once every row is in place.
    if (RowGoes(selectedRow(), rows) || RowGoes(currentIndex().row(), rows))
        selectionModel()->clear();
    model_->showRowChanges(rows, fs::FolderContents::RowChange::List::Files);
    keepSelection();
}

void FileList::filesWritten(const std::vector<std::string>& names)
{
    const std::optional<std::string>& selected = selection_.name();
    if (shown_ && selected && std::find(names.begin(), names.end(), *selected) != names.end())
        emit SelectedFileChanged();
}

// The file selected stays selected wherever it now stands (fs::KeptSelection), with no Click: it is the file
// shown. A selection the view moved to a row no one chose, or took off with its row, is put back on it.
void FileList::keepSelection()
{
    const fs::KeptSelection::Place place = selection_.follow();
    if (!place.row) {
        clearSelection();
        if (place.gone)
            emit SelectionGone();
        return;
    }
    const auto row = static_cast<int>(*place.row);
    if (selectedRow() != row)
        selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

QByteArray FileList::fileName() const
{
    const int row = selectedRow();
    if (row < 0)
        return {};
    const std::string_view name = folder_.files()[static_cast<std::size_t>(row)];
    return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
}

void FileList::selectionMoved()
{
    if (listing_)
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    selection_.select(static_cast<std::size_t>(row));
    selectionMoved_ = true;
    emit Click();
}

int FileList::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !shown_)
        return -1;
    const int row = selected.front().row();
    return row >= 0 && static_cast<std::size_t>(row) < folder_.files().size() && row < count() ? row : -1;
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    selectionMoved_ = false;
    QListView::mousePressEvent(event);
    // A press on the selected entry counts as a selection too, so the same file can be looked at again.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && selectionModel()->isSelected(index) && !selectionMoved_)
        emit Click();
}

namespace {

// Whether `event` is one of the mouse's that the left button does not make.
bool OtherThanLeftButton(const QEvent* event)
{
    if (event == nullptr)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return mouse->button() != Qt::LeftButton;
    case QEvent::MouseMove:
        return !mouse->buttons().testFlag(Qt::LeftButton);
    default:
        return false;
    }
}

} // namespace

QItemSelectionModel::SelectionFlags FileList::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Only the left button selects, as it alone looks at a file.
    if (OtherThanLeftButton(event))
        return QItemSelectionModel::NoUpdate;
    // Once an entry is selected one stays selected: a Ctrl+click or Ctrl+Space on it, or a drag past the last
    // entry, would otherwise take the highlight away while its file is still the one SEND writes.
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (!index.isValid() || command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

namespace {

// The entry that `key` selects in a list where nothing is selected yet, or -1 to let the list move as usual.
int EntryForFirstKey(int key, int count)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        return 0;
    case Qt::Key_Up:
    case Qt::Key_End:
        return count - 1;
    default:
        return -1;
    }
}

} // namespace

void FileList::keyPressEvent(QKeyEvent* event)
{
    const int before = selectedRow();
    // With nothing selected the highlight the list keeps on some entry is no place the user chose (it
    // moves to the first entry when the focus comes by Tab, or is lost when the folder is read again), so
    // the first key enters the list at its start or its end instead of moving from that highlight.
    const int entry = before < 0 && count() > 0 ? EntryForFirstKey(event->key(), count()) : -1;
    if (entry >= 0) {
        setCurrentIndex(model_->index(entry));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
