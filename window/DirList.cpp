#include "DirList.h"

#include "OpenFolder.h"
#include "Path.h"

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
// closed one in front of its subfolders. Kept out of the model, which holds nothing per row but the name,
// so that a large list stays cheap.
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
        const auto row = static_cast<std::size_t>(index.row());
        const auto level = static_cast<int>(list_->rows_.depth(row));
        option->icon = list_->rows_.leadsToOpen(row) ? openIcon_ : closedIcon_;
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

DirList::DirList(QWidget* parent, OpenFolder& folder, const std::vector<fs::Drive>& drives)
    : QListView(parent), folder_(folder), rows_(folder.contents(), drives)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FolderRowDelegate(this));
    setModel(model_);
    connect(&folder_, &OpenFolder::namesReset, this, &DirList::namesReset);
    connect(&folder_, &OpenFolder::rowsChanged, this, &DirList::rowsChanged);
    connect(&folder_, &OpenFolder::openingFailed, this, &DirList::openingFailed);
    namesReset();
}

QByteArray DirList::path() const
{
    return QByteArray::fromStdString(folder_.path());
}

fs::FolderContents::Opening DirList::setPath(const QByteArray& path)
{
    const std::string root(1, fs::Separator);
    const std::string folder = fs::FullPath(std::string_view(path.constData(), static_cast<std::size_t>(path.size())),
                                            folder_.path().empty() ? root : folder_.path());
    const bool changed = folder != folder_.path();
    const fs::FolderContents::Opening opening = folder_.open(folder);
    if (opening != fs::FolderContents::Opening::Failed && changed)
        emit Change();
    return opening;
}

void DirList::openingFailed(const std::string& folder)
{
    // Nothing was open before (at start-up): the root is, as when the current folder cannot be read at once.
    const std::string root(1, fs::Separator);
    if (folder_.path().empty() && folder != root)
        setPath(QByteArray::fromStdString(root));
    else if (folder != folder_.path())
        emit Change();
    emit OpeningFailed(QByteArray::fromStdString(folder));
}

void DirList::namesReset()
{
    rows_.follow();
    QStringList lead;
    for (std::size_t row = 0; rows_.leadsToOpen(row); ++row)
        lead.append(DisplayText(rows_.text(row)));
    model_->show(std::move(lead), &folder_.folders());
    setCurrentIndex(model_->index(static_cast<int>(rows_.openRow())));
}

void DirList::rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows)
{
    model_->showRowChanges(rows, fs::FolderContents::RowChange::List::Folders);
}

void DirList::openRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const std::string folder = rows_.path(static_cast<std::size_t>(row));
    const bool changed = folder != folder_.path();
    if (folder_.open(folder) != fs::FolderContents::Opening::Failed && changed)
        emit Change();
}

void DirList::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    if (focus_.taken(*event))
        emit GotFocus();
}

void DirList::focusOutEvent(QFocusEvent* event)
{
    focus_.left(*event);
    QListView::focusOutEvent(event);
}

void DirList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            openRow(index.row());
    }
}

void DirList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}
