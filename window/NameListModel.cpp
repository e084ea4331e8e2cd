/*
 * Presents the lead rows and the borrowed names as one flat list, turning a name into text only
 * when data is asked for it. The row count is kept apart from the names' size, so that it moves
 * one step at a time as row changes are announced.
 */
#include "NameListModel.h"

#include <utility>

QString DisplayText(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void NameListModel::show(QStringList lead, const fs::NameList* names)
{
    beginResetModel();
    lead_ = std::move(lead);
    names_ = names;
    nameRows_ = names != nullptr ? static_cast<int>(names->size()) : 0;
    endResetModel();
}

void NameListModel::showRowChanges(const std::vector<fs::FolderContents::RowChange>& rows,
                                   fs::FolderContents::RowChange::List list)
{
    for (const fs::FolderContents::RowChange& row : rows) {
        if (row.list != list)
            continue;
        // With 3 lead rows, a change at name row 2 is announced at row 5.
        const int at = leadRows() + static_cast<int>(row.row);
        if (row.inserted) {
            beginInsertRows(QModelIndex(), at, at);
            // The count must change between the begin and end calls, where views expect it.
            ++nameRows_;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), at, at);
            --nameRows_;
            endRemoveRows();
        }
    }
}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : leadRows() + nameRows_;
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const int row = index.row();
    if (row < leadRows())
        return lead_[row];
    const auto name = static_cast<std::size_t>(row - leadRows());
    // The names may already be shorter than the rows still announced.
    if (names_ == nullptr || name >= names_->size())
        return {};
    return DisplayText((*names_)[name]);
}
