#include "DirList.h"

#include "FolderListing.h"
#include "MountTable.h"
#include "PathText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

// Draws each row indented by its depth, with an open folder in front of the path to the open folder and a
// closed one in front of its subfolders. Kept out of the items so that filling a large list stays cheap.
class FolderRowDelegate : public QStyledItemDelegate
{
public:
    explicit FolderRowDelegate(DirList* list) : QStyledItemDelegate(list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto row = static_cast<std::size_t>(index.row());
        if (row >= list_->rows_.size())
            return;
        const DirList::Row& entry = list_->rows_[row];
        const QStyle* style = list_->style();
        option->icon = style->standardIcon(entry.open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        option->features |= QStyleOptionViewItem::HasDecoration;
        const int size = option->fontMetrics.height();
        option->decorationSize = QSize(size, size);
        option->rect.adjust(entry.level * size * 2 / 3, 0, 0, 0);
    }

private:
    DirList* list_;
};

DirList::DirList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FolderRowDelegate(this));
    if (!openFolder(paths::CurrentFolder()))
        openFolder("/");
}

QString DirList::path() const
{
    return paths::TextFromBytes(path_);
}

bool DirList::setPath(const QString& path)
{
    const QByteArray folder = paths::Clean(paths::BytesFromText(path), path_.isEmpty() ? "/" : path_);
    const bool changed = folder != path_;
    if (!openFolder(folder))
        return false;
    if (changed)
        emit Change();
    return true;
}

bool DirList::openFolder(const QByteArray& folder)
{
    auto subfolders = listing::ReadFolder(folder, listing::EntryKind::Folder);
    if (!subfolders)
        return false;
    listing::SortCaseless(*subfolders);

    const auto drives = mounts::ReadDrives();
    const QByteArray root = mounts::DriveHolding(drives, folder)->mountPoint;
    std::vector<Row> rows;
    QStringList texts;
    rows.push_back({root, 0, true});
    texts.append(paths::DisplayText(root));
    qsizetype at = root == "/" ? 1 : root.size() + 1;
    while (at < folder.size()) {
        qsizetype end = folder.indexOf('/', at);
        if (end < 0)
            end = folder.size();
        rows.push_back({folder.left(end), static_cast<int>(rows.size()), true});
        texts.append(paths::DisplayText(QByteArrayView(folder).sliced(at, end - at)));
        at = end + 1;
    }
    const int openRow = static_cast<int>(rows.size()) - 1;
    rows.reserve(rows.size() + subfolders->size());
    texts.reserve(static_cast<qsizetype>(rows.size() + subfolders->size()));
    for (const QByteArray& name : *subfolders) {
        rows.push_back({paths::Join(folder, name), openRow + 1, false});
        texts.append(paths::DisplayText(name));
    }

    path_ = folder;
    rows_ = std::move(rows);
    clear();
    addItems(texts);
    setCurrentRow(openRow);
    return true;
}

void DirList::openRow(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    const QByteArray folder = rows_[static_cast<std::size_t>(row)].path;
    const bool changed = folder != path_;
    if (openFolder(folder) && changed)
        emit Change();
}

void DirList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit GotFocus();
}

void DirList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            openRow(index.row());
    }
}

void DirList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}
