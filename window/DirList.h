// The directory list: the open folder, the folders that lead to it from the root of its drive, and its
// subfolders, drawn as an indented path. A double-click or Enter opens the highlighted folder.
#pragma once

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

signals:
    void Change();
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FolderRowDelegate;

    bool openFolder(const QByteArray& folder);
    void openRow(int row);
    // Rows up to the open folder's are its ancestors from the drive's root, then come its subfolders.
    int openRowIndex() const { return static_cast<int>(ancestorEnds_.size()) - 1; }
    QByteArray rowPath(int row) const;

    QByteArray path_;
    std::vector<qsizetype> ancestorEnds_; // length of the path of each row up to the open folder's
    listing::NameList subfolders_;
};
