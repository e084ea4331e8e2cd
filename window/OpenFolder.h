// The folder the window's lists show (fs::FolderContents: each opening read and followed on a thread of its
// own), and how the Qt window hears of it: the folder's doorbell queues a call to this object on the window's
// thread, which puts what came in the lists and tells them. Where no watch can be had the folder stays as it
// was read; nothing polls.
#pragma once

#include "FolderContents.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class OpenFolder : public QObject
{
    Q_OBJECT
public:
    explicit OpenFolder(QObject* parent = nullptr);
    ~OpenFolder() override;

    // Opens the process's current folder, or the root when that cannot be read.
    void openCurrent();

    // Reads the full, clean path `folder` and follows it. Failed: nothing changed. Waiting: path() is the folder
    // and its lists are empty until its read is there (namesReset), or until it fails and the folder open before
    // is back (openingFailed). Opening the folder that is open reads it again.
    fs::FolderContents::Opening open(const std::string& folder);

    // Empty until a folder is open.
    const std::string& path() const { return contents_.path(); }
    const fs::NameList& folders() const { return contents_.folders(); }
    const fs::NameList& files() const { return contents_.files(); }
    const fs::FolderContents& contents() const { return contents_; }

signals:
    // The names were put in place as a whole: another folder was opened (or waits for its read), the one that
    // waited was read, the open one was read again, or the one open before came back.
    void namesReset();
    // The folder that waited, `folder`, cannot be read: path() is the one open before again (namesReset came
    // first), or empty where none was.
    void openingFailed(const std::string& folder);
    // Rows that came or went, in order, each as it stood when it changed; the names hold them all already.
    void rowsChanged(const std::vector<fs::FolderContents::RowChange>& rows);
    // Model files were written, or another file put at their name, after the rows changed (see
    // FolderContents::Applied::written).
    void filesWritten(const std::vector<std::string>& names);

private:
    void takeAnswers();

    const std::shared_ptr<fs::Doorbell> bell_;
    fs::FolderContents contents_;
};
