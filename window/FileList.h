// The file list: the regular files of one folder whose names end in ".mdl" in any letter case, by name,
// sorted without regard to case. It follows files appearing in and vanishing from its folder by itself.
#pragma once

#include "FolderListing.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QListWidget>

#include <memory>

// The model files of one folder, found by a list that reads the folder anyway (DirList), for a FileList to show
// without reading the folder a second time. The watch on the folder is set before the folder is read, so that a
// list shown from these names misses no change made during the read or since.
struct FolderFiles
{
    // Points the watch at `folder`, making one when there is none; `names` are read after this.
    void follow(const QByteArray& folder);

    QByteArray folder;       // empty once the names have been taken
    listing::NameList names; // in the order the file system gives them
    std::unique_ptr<QFileSystemWatcher> watch;
};

class FileList : public QListWidget
{
    Q_OBJECT
public:
    // Lists the process's current folder, from `start` when that was read from it.
    explicit FileList(QWidget* parent = nullptr, FolderFiles* start = nullptr);

    // The folder's full path, as paths::TextFromBytes gives it. A root folder's path ends in "/", any other
    // does not.
    QString path() const;

    // Lists the folder at `path` at once, with no entry selected, and raises no Click. Lists nothing when
    // the folder cannot be read. Takes the names from `files` when they were read from that folder, and
    // reads the folder itself otherwise; `files` gets back the watch this list had, for its next read.
    void setPath(const QString& path, FolderFiles* files = nullptr);

    // The name of the selected entry as paths::TextFromBytes gives it, empty when none is selected.
    // paths::BytesFromText of path, "/" and name is then the listed file's own path, also for a name that is
    // not UTF-8; QFile::encodeName of that text would reach another file or none.
    QString fileName() const;

    // The folder and the selected entry's name as the file system names them.
    const QByteArray& pathBytes() const { return path_; }
    QByteArray fileNameBytes() const;

signals:
    // The user selected an entry with the mouse or the keyboard, by whatever gesture (a press, a drag, a
    // release after the list scrolled under the pointer, a key), or pressed the selected entry again. Raised
    // once for each entry that becomes the selected one, so the file looked at is always the highlighted one.
    void Click();
    // The selected entry left the list as the list followed its folder; none is selected now.
    void SelectionGone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void selectionMoved();
    void list(const QByteArray& folder, FolderFiles* files = nullptr);
    void relist();
    void follow(const QByteArray& folder);
    void swapWatch(std::unique_ptr<QFileSystemWatcher>& other);
    int selectedRow() const;

    QByteArray path_;
    listing::NameList names_;
    bool listing_ = false;                  // the list itself is filling or selecting: no Click
    bool selectionMoved_ = false;           // since the last mouse press began
    QFileSystemWatcher* watcher_ = nullptr; // follows path_ alone
};
