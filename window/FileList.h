// The file list: the regular files of one folder whose names end in ".mdl" in any letter case, by name,
// sorted without regard to case. It shows the window's open folder (OpenFolder), which follows the files
// appearing in and vanishing from it, and updates only the rows that came or went.
#pragma once

#include "FolderContents.h"
#include "KeptSelection.h"
#include "NameListModel.h"

#include <QByteArray>
#include <QListView>

class OpenFolder;

class FileList : public QListView
{
    Q_OBJECT
public:
    // Shows `folder`, the folder the directory list opens, without reading it again.
    FileList(QWidget* parent, OpenFolder& folder);

    // The folder's full path as the file system names it. A root folder's path ends in "/", any other does
    // not.
    QByteArray path() const { return path_; }

    // Lists the folder at `path` (relative paths start at the listed folder) at once, with no entry selected,
    // and raises no Click: the open folder as it stands, read once for both lists. Lists nothing for any other
    // folder, which the window never sets.
    void setPath(const QByteArray& path);

    // The selected entry's name as the file system gives it, empty when none is selected. Joined to path
    // (fs::Join) it is the listed file's own path, also for a name that is not UTF-8.
    QByteArray fileName() const;

    // The number of entries.
    int count() const { return model_->rowCount(); }

signals:
    // The user selected an entry with the mouse or the keyboard, by whatever gesture (a press, a drag, a
    // release after the list scrolled under the pointer, a key), or pressed the selected entry again. Raised
    // once for each entry that becomes the selected one, so the file looked at is always the highlighted one.
    void Click();
    // The selected entry left the list as the list followed its folder; none is selected now.
    void SelectionGone();
    // The selected entry stays selected, but its file may now be another or hold other bytes: another program
    // wrote it or put a file at its name, or the folder was read again.
    void SelectedFileChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void showFolder(bool shown);
    void namesReset();
    void rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows);
    void filesWritten(const std::vector<std::string>& names);
    void keepSelection();
    void selectionMoved();
    int selectedRow() const;

    NameListModel* const model_ = new NameListModel(this);
    const OpenFolder& folder_;
    bool shown_ = false; // the list shows folder_: its path is the open folder's
    QByteArray path_;
    fs::KeptSelection selection_; // the entry the user selected, kept through the folder's changes
    bool listing_ = false;        // the list itself is filling or selecting: no Click
    bool selectionMoved_ = false; // since the last mouse press began
};
