// What a list view shows of a folder: a few rows of text of its own (the directory list's path to the open
// folder), then the names of an fs::NameList, read from the list itself, so that a million names cost no item
// each. The names stay as the file system gives them; text is made only for a row being drawn or read.
#pragma once

#include "Folder.h"
#include "FolderContents.h"

#include <QAbstractListModel>
#include <QStringList>

#include <string_view>
#include <vector>

class NameListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `lead`, then `names` (none when null), in place of whatever was shown.
    void show(QStringList lead, const fs::NameList* names);
    // The rows of `list` among `rows` came or went, in order: the names hold the changes already.
    void showRowChanges(const std::vector<fs::FolderContents::RowChange>& rows,
                        fs::FolderContents::RowChange::List list);

    int leadRows() const { return static_cast<int>(lead_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList lead_;
    const fs::NameList* names_ = nullptr;
    // The names' rows as the views were told of them: the names change ahead of the telling.
    int nameRows_ = 0;
};

// The text that shows `name`: its UTF-8, with U+FFFD for bytes that are not.
QString DisplayText(std::string_view name);
