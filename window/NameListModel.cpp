#include "NameListModel.h"

#include <algorithm>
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

// Rows that come or go next to each other are told as one range: a burst of names made or removed one after
// another moves the views once, not once for each name.
void NameListModel::showRowChanges(const std::vector<fs::FolderContents::RowChange>& rows,
                                   fs::FolderContents::RowChange::List list)
{
    bool inserted = false;
    int first = 0;
    int count = 0;
    const auto tell = [&] {
        if (count == 0)
            return;
        const int at = leadRows() + first;
        if (inserted) {
            beginInsertRows(QModelIndex(), at, at + count - 1);
            nameRows_ += count;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), at, at + count - 1);
            nameRows_ -= count;
            endRemoveRows();
        }
        count = 0;
    };
    for (const fs::FolderContents::RowChange& change : rows) {
        if (change.list != list)
            continue;
        const auto row = static_cast<int>(change.row);
        // An insertion anywhere in or at the end of the rows just inserted keeps them one block; a removal
        // right at or just before the rows just removed does too.
        const bool joins = count > 0 && change.inserted == inserted &&
                           (inserted ? row >= first && row <= first + count : row == first || row == first - 1);
        if (!joins) {
            tell();
            inserted = change.inserted;
            first = row;
        }
        first = std::min(first, row);
        ++count;
    }
    tell();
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
