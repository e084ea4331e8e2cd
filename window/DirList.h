// The directory list: the open folder, the folders that lead to it from the root of its drive, and its
// subfolders, drawn as an indented path. A double-click or Enter opens the highlighted folder. The open folder
// is the window's (OpenFolder), which the file list shows too and which follows subfolders that come and go.
#pragma once

#include "DirListRows.h"
#include "Drives.h"
#include "FocusArrival.h"
#include "FolderContents.h"
#include "NameListModel.h"

#include <QByteArray>
#include <QListView>

#include <vector>

class OpenFolder;

class DirList : public QListView
{
    Q_OBJECT
public:
    // Shows and opens folders in `folder`, the window's open folder, from the root of the drive among `drives`
    // (the drive list's) that holds it.
    DirList(QWidget* parent, OpenFolder& folder, const std::vector<fs::Drive>& drives);

    // The open folder's full path as the file system names it. A root folder's path ends in "/", any other
    // does not.
    QByteArray path() const;

    // Opens the folder at `path` (relative paths start at the open folder; a drive opens at its mount
    // point) and raises Change when that changes the open folder. Failed: the folder it had is kept. Waiting:
    // the list shows the rows that lead to the folder, and its subfolders once they are read; where the read
    // fails, the folder it had comes back (Change) and OpeningFailed is raised.
    fs::FolderContents::Opening setPath(const QByteArray& path);

    // The number of rows.
    int count() const { return model_->rowCount(); }

signals:
    void Change();
    void GotFocus();
    // The folder `folder` that waited for its read cannot be read; the open folder is the one before again.
    void OpeningFailed(const QByteArray& folder);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FolderRowDelegate;

    void namesReset();
    void openingFailed(const std::string& folder);
    void rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows);
    void openRow(int row);

    NameListModel* const model_ = new NameListModel(this);
    OpenFolder& folder_;
    fs::DirListRows rows_;
    FocusArrival focus_;
};
