// The directory list: the open folder, the folders that lead to it from the root of its drive, and its
// subfolders, drawn as an indented path. A double-click or Enter opens the highlighted folder. The open folder
// is the window's (OpenFolder), which the file list shows too and which follows subfolders that come and go.
#pragma once

#include "FocusArrival.h"
#include "FolderContents.h"
#include "NameListModel.h"
#include "Path.h"

#include <QByteArray>
#include <QListView>

#include <vector>

class OpenFolder;

class DirList : public QListView
{
    Q_OBJECT
public:
    // Shows and opens folders in `folder`, the window's open folder; without one, opens the process's current
    // folder in a folder of its own.
    explicit DirList(QWidget* parent = nullptr, OpenFolder* folder = nullptr);

    // The open folder's full path as the file system names it. A root folder's path ends in "/", any other
    // does not.
    QByteArray path() const;

    // Opens the folder at `path` (relative paths start at the open folder; a drive opens at its mount
    // point) and raises Change when that changes the open folder. Gives false and keeps the folder it had
    // when the new one cannot be read.
    bool setPath(const QByteArray& path);

    // The number of rows, the text shown in each, and the highlighted one.
    int count() const { return model_->rowCount(); }
    QString text(int row) const { return model_->index(row).data().toString(); }
    int currentRow() const { return currentIndex().row(); }

signals:
    void Change();
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FolderRowDelegate;

    void namesReset();
    void rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows);
    void openRow(int row);
    // Rows up to the open folder's are its ancestors from the drive's root, then come its subfolders.
    int openRowIndex() const { return static_cast<int>(steps_.size()) - 1; }
    QByteArray rowPath(int row) const;

    NameListModel* const model_ = new NameListModel(this);
    OpenFolder* const folder_;
    std::string shown_;               // the folder whose ancestors the rows show
    QStringList lead_;                // their texts
    std::vector<fs::PathStep> steps_; // each row up to the open folder's
    FocusArrival focus_;
};
