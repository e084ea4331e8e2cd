#include "DirList.h"

#include "FolderListing.h"
#include "MountTable.h"
#include "PathText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// The folder picture `which` as the style gives it. The style asks the desktop's icon theme first; where the
// desktop names none, the theme is the toolkit's generic fallback (hicolor on X11), which holds application
// icons and no folders, and asking it reads its index of thousands of lines and looks in every folder it
// lists, a third of start-up, to end with the style's own picture all the same. There the style is asked
// for its own picture straight away: the desktop's settings are left out of that one question, which the
// style answers at once, and put back before anything else can read them.
QIcon FolderPicture(const QStyle* style, QStyle::StandardPixmap which)
{
    if (QIcon::themeName() != QIcon::fallbackThemeName())
        return style->standardIcon(which);
    const bool desktopAware = QGuiApplication::desktopSettingsAware();
    QGuiApplication::setDesktopSettingsAware(false);
    QIcon picture = style->standardIcon(which);
    QGuiApplication::setDesktopSettingsAware(desktopAware);
    return picture;
}

} // namespace

// Draws each row indented by its depth, with an open folder in front of the path to the open folder and a
// closed one in front of its subfolders. Kept out of the items so that filling a large list stays cheap.
class FolderRowDelegate : public QStyledItemDelegate
{
public:
    // The pictures come from the style, or from the icon theme it asks: fetched once, as the list is made,
    // and every row drawn from them.
    explicit FolderRowDelegate(DirList* list)
        : QStyledItemDelegate(list), list_(list), openIcon_(FolderPicture(list->style(), QStyle::SP_DirOpenIcon)),
          closedIcon_(FolderPicture(list->style(), QStyle::SP_DirClosedIcon))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int openRow = list_->openRowIndex();
        const bool open = index.row() <= openRow;
        const int level = open ? index.row() : openRow + 1;
        option->icon = open ? openIcon_ : closedIcon_;
        option->features |= QStyleOptionViewItem::HasDecoration;
        const int size = option->fontMetrics.height();
        option->decorationSize = QSize(size, size);
        option->rect.adjust(level * size * 2 / 3, 0, 0, 0);
    }

private:
    DirList* list_;
    const QIcon openIcon_;
    const QIcon closedIcon_;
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
    forgetFiles();
    return true;
}

void DirList::forgetFiles()
{
    files_.folder.clear();
    files_.names = listing::NameList();
    // The watcher stays for the next read; it watches nothing meanwhile.
    if (files_.watch != nullptr && !files_.watch->directories().isEmpty())
        files_.watch->removePaths(files_.watch->directories());
}

bool DirList::openFolder(const QByteArray& folder)
{
    // The file list follows this list to the folder it opens and is shown from this same read, so the watch
    // it takes over is set first.
    files_.follow(folder);
    auto entries = listing::ReadFolderEntries(folder, &listing::IsModelFileName);
    if (!entries) {
        forgetFiles();
        return false;
    }
    listing::NameList& subfolders = entries->folders;
    subfolders.sortCaseless();

    const auto drives = mounts::ReadDrives();
    const QByteArray root = mounts::DriveHolding(drives, folder)->mountPoint;
    std::vector<qsizetype> ancestorEnds{root.size()};
    QStringList texts;
    texts.reserve(subfolders.size() + 8);
    texts.append(paths::DisplayText(root));
    qsizetype at = root == "/" ? 1 : root.size() + 1;
    while (at < folder.size()) {
        qsizetype end = folder.indexOf('/', at);
        if (end < 0)
            end = folder.size();
        ancestorEnds.push_back(end);
        texts.append(paths::DisplayText(QByteArrayView(folder).sliced(at, end - at)));
        at = end + 1;
    }
    for (qsizetype i = 0; i < subfolders.size(); ++i)
        texts.append(paths::DisplayText(subfolders[i]));

    path_ = folder;
    ancestorEnds_ = std::move(ancestorEnds);
    subfolders_ = std::move(subfolders);
    files_.folder = folder;
    files_.names = std::move(entries->files);
    clear();
    addItems(texts);
    setCurrentRow(openRowIndex());
    return true;
}

QByteArray DirList::rowPath(int row) const
{
    if (row <= openRowIndex())
        return path_.left(ancestorEnds_[static_cast<std::size_t>(row)]);
    return paths::Join(path_, subfolders_[row - openRowIndex() - 1]);
}

void DirList::openRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const QByteArray folder = rowPath(row);
    const bool changed = folder != path_;
    if (openFolder(folder) && changed)
        emit Change();
    forgetFiles();
}

void DirList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    if (focus_.taken(*event))
        emit GotFocus();
}

void DirList::focusOutEvent(QFocusEvent* event)
{
    focus_.left(*event);
    QListWidget::focusOutEvent(event);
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
