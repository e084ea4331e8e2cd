// The folder the window's lists show (fs::FolderContents: one read of it and its one watch, kept in step one
// name at a time, and read again on a thread of its own when the watch loses count), and how the Qt window
// waits for it: a socket notifier on the watch's descriptor, and a queued call for a read made again. Where no
// watch can be had the folder stays as it was read; nothing polls.
#pragma once

#include "FolderContents.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class OpenFolder : public QObject
{
    Q_OBJECT
public:
    explicit OpenFolder(QObject* parent = nullptr);
    ~OpenFolder() override;

    // Opens the process's current folder, or the root when that cannot be read.
    void openCurrent();

    // Reads the full, clean path `folder` and follows it; false, with nothing changed, when it cannot be read.
    // Opening the folder that is open reads it again.
    bool open(const std::string& folder);

    // Empty until a folder is open.
    const std::string& path() const { return contents_.path(); }
    const fs::NameList& folders() const { return contents_.folders(); }
    const fs::NameList& files() const { return contents_.files(); }
    const fs::FolderContents& contents() const { return contents_; }

signals:
    // The names were put in place as a whole: another folder was opened, or (`sameFolder`) the open one was
    // read again.
    void namesReset(bool sameFolder);
    // Rows that came or went, in order, each as it stood when it changed; the names hold them all already.
    void rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows);
    // Model files were written, or another file put at their name, after the rows changed (see
    // FolderContents::Applied::written).
    void filesWritten(const std::vector<std::string>& names);

private:
    void followChanges();
    void takeChanges();
    void swapIn();

    fs::FolderContents contents_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
