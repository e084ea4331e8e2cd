// The directory list: the open folder, the folders that lead to it from the root of its drive, and its
// subfolders, drawn as an indented path. A double-click or Enter opens the highlighted folder.
#pragma once

#include "FileList.h"
#include "FocusArrival.h"
#include "FolderListing.h"

#include <QByteArray>
#include <QListWidget>

#include <vector>

class DirList : public QListWidget
{
    Q_OBJECT
public:
    // Opens the process's current folder.
    explicit DirList(QWidget* parent = nullptr);

    // The open folder's full path. A root folder's path ends in "/", any other does not.
    QString path() const;

    // Opens the folder at `path` (relative paths start at the open folder; a drive opens at its mount
    // point) and raises Change when that changes the open folder. Gives false and keeps the folder it had
    // when the new one cannot be read.
    bool setPath(const QString& path);

    // The open folder as the file system names it.
    const QByteArray& pathBytes() const { return path_; }

    // The model files of the folder just opened, read in the same pass as its subfolders, for the file list
    // to show it without reading it again: for a handler of the Change that opening raised (or, after
    // construction, until the next opening), and null once taken or at any other time, so that a later
    // listing of the folder reads it afresh.
    FolderFiles* files() { return files_.folder.isEmpty() ? nullptr : &files_; }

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

    bool openFolder(const QByteArray& folder);
    void openRow(int row);
    // Rows up to the open folder's are its ancestors from the drive's root, then come its subfolders.
    int openRowIndex() const { return static_cast<int>(ancestorEnds_.size()) - 1; }
    QByteArray rowPath(int row) const;
    void forgetFiles();

    QByteArray path_;
    std::vector<qsizetype> ancestorEnds_; // length of the path of each row up to the open folder's
    listing::NameList subfolders_;
    FolderFiles files_; // of the open folder, until the Change of its opening has been handled
    FocusArrival focus_;
};
