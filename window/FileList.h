// The file list: the regular files of one folder whose names end in ".mdl" in any letter case, by name,
// sorted without regard to case. It follows files appearing in and vanishing from its folder by itself.
#pragma once

#include "FolderListing.h"

#include <QByteArray>
#include <QListWidget>

class QFileSystemWatcher;

class FileList : public QListWidget
{
    Q_OBJECT
public:
    // Lists the process's current folder.
    explicit FileList(QWidget* parent = nullptr);

    // The folder's full path, as paths::TextFromBytes gives it. A root folder's path ends in "/", any other
    // does not.
    QString path() const;

    // Lists the folder at `path` at once, with no entry selected, and raises no Click. Lists nothing when
    // the folder cannot be read.
    void setPath(const QString& path);

    // The name of the selected entry as paths::TextFromBytes gives it, empty when none is selected.
    // paths::BytesFromText of path, "/" and name is then the listed file's own path, also for a name that is
    // not UTF-8; QFile::encodeName of that text would reach another file or none.
    QString fileName() const;

    // The folder and the selected entry's name as the file system names them.
    const QByteArray& pathBytes() const { return path_; }
    QByteArray fileNameBytes() const;

signals:
    // The user selected an entry with the mouse or the keyboard.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void list(const QByteArray& folder);
    void relist();
    void follow(const QByteArray& folder);
    int selectedRow() const;

    QByteArray path_;
    listing::NameList names_;
    QFileSystemWatcher* watcher_; // follows path_ alone
};
