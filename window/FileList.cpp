#include "FileList.h"

#include "FolderListing.h"
#include "PathText.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

// A watch already on the folder is kept: adding one walks every entry the kernel holds for the folder.
void Follow(QFileSystemWatcher& watcher, const QByteArray& folder)
{
    const QStringList followed = watcher.directories();
    if (followed == QStringList(QFile::decodeName(folder)))
        return;
    if (!followed.isEmpty())
        watcher.removePaths(followed);
    // The watcher takes text; a folder whose name the text cannot carry is listed but not followed.
    if (paths::TextCarriesBytes(folder))
        watcher.addPath(QFile::decodeName(folder));
}

} // namespace

void FolderFiles::follow(const QByteArray& folder)
{
    if (watch == nullptr)
        watch = std::make_unique<QFileSystemWatcher>();
    Follow(*watch, folder);
}

FileList::FileList(QWidget* parent, FolderFiles* start) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileList::selectionMoved);
    list(paths::CurrentFolder(), start);
}

QString FileList::path() const
{
    return paths::TextFromBytes(path_);
}

void FileList::setPath(const QString& path, FolderFiles* files)
{
    list(paths::Clean(paths::BytesFromText(path), path_.isEmpty() ? "/" : path_), files);
}

QString FileList::fileName() const
{
    return paths::TextFromBytes(fileNameBytes());
}

QByteArray FileList::fileNameBytes() const
{
    const int row = selectedRow();
    return row >= 0 ? names_[row].toByteArray() : QByteArray();
}

void FileList::list(const QByteArray& folder, FolderFiles* files)
{
    listing::NameList names;
    if (files != nullptr && files->folder == folder) {
        // Read by another list, with the folder watched from before that read on: it serves this list as well.
        // That list gets this list's watch back for its next read, so no watcher is made or closed per folder
        // (closing one waits for the kernel to retire its watch, at times for milliseconds).
        swapWatch(files->watch);
        names = std::move(files->names);
        files->folder.clear();
    } else {
        // Followed before it is read, so that a change made while it is read still brings a relist.
        follow(folder);
        if (auto read = listing::ReadFolder(folder, listing::EntryKind::RegularFile, &listing::IsModelFileName))
            names = std::move(*read);
    }
    names.sortCaseless();
    QStringList texts;
    texts.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        texts.append(paths::DisplayText(names[i]));
    path_ = folder;
    names_ = std::move(names);
    const QScopedValueRollback quiet(listing_, true);
    clear();
    addItems(texts);
}

void FileList::follow(const QByteArray& folder)
{
    if (watcher_ == nullptr) {
        std::unique_ptr<QFileSystemWatcher> made = std::make_unique<QFileSystemWatcher>();
        swapWatch(made);
    }
    Follow(*watcher_, folder);
}

void FileList::swapWatch(std::unique_ptr<QFileSystemWatcher>& other)
{
    QFileSystemWatcher* given = other.release();
    if (watcher_ != nullptr) {
        disconnect(watcher_, nullptr, this, nullptr);
        watcher_->setParent(nullptr);
        other.reset(watcher_);
    }
    watcher_ = given;
    watcher_->setParent(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileList::relist);
}

void FileList::relist()
{
    const QByteArray selected = fileNameBytes();
    const int top = verticalScrollBar()->value();
    list(path_);
    // The same file stays selected wherever it now stands, and is not looked at again: it is the file shown.
    const qsizetype found = selected.isEmpty() ? -1 : names_.indexOf(selected);
    if (found >= 0) {
        const QScopedValueRollback quiet(listing_, true);
        setCurrentRow(static_cast<int>(found));
    }
    verticalScrollBar()->setValue(top);
    if (!selected.isEmpty() && found < 0)
        emit SelectionGone();
}

void FileList::selectionMoved()
{
    if (listing_ || selectedRow() < 0)
        return;
    selectionMoved_ = true;
    emit Click();
}

int FileList::selectedRow() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = this->row(selected.front());
    return row >= 0 && row < names_.size() ? row : -1;
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    selectionMoved_ = false;
    QListWidget::mousePressEvent(event);
    // A press on the selected entry counts as a selection too, so the same file can be looked at again.
    const QListWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && item != nullptr && item->isSelected() && !selectionMoved_)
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
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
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
        setCurrentRow(entry);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
