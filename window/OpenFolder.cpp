#include "OpenFolder.h"

#include "Folder.h"
#include "Path.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <utility>

OpenFolder::OpenFolder(QObject* parent) : QObject(parent) {}

// A read still running holds the folder's path and a call back into this object: it is waited for, at most
// the length of one read.
OpenFolder::~OpenFolder()
{
    if (reader_.joinable())
        reader_.join();
}

void OpenFolder::openCurrent()
{
    if (!open(fs::CurrentFolder()))
        open(std::string(1, fs::Separator));
}

bool OpenFolder::open(const std::string& folder)
{
    const bool sameFolder = !path().empty() && folder == path();
    const bool opened = contents_.open(folder);
    if (opened)
        ++opening_; // a read of the folder still running shows an older state than this one
    followChanges();
    if (opened)
        emit namesReset(sameFolder);
    return opened;
}

// The watch's descriptor turns readable when changes wait; while the folder is read again they wait in the
// kernel's queue, to be applied to the fresh read.
void OpenFolder::followChanges()
{
    fs::FolderWatch& watch = contents_.watch();
    const auto waitable = static_cast<qintptr>(watch.waitable());
    if (notifier_ != nullptr && (!watch.following() || notifier_->socket() != waitable)) {
        // This may run within the notifier's own signal, so it goes once that is over.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (!watch.following() || waitable < 0)
        return;
    if (notifier_ == nullptr) {
        // A child as well, so that one still waiting to be deleted goes with this object at the latest.
        notifier_ = std::make_unique<QSocketNotifier>(waitable, QSocketNotifier::Read, this);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &OpenFolder::takeChanges);
    }
    notifier_->setEnabled(!readingThisFolder());
}

void OpenFolder::takeChanges()
{
    const fs::FolderContents::Applied applied = contents_.apply(contents_.watch().take());
    if (!applied.rows.empty())
        emit rowsChanged(applied.rows);
    if (applied.lost)
        readAgain();
}

void OpenFolder::readAgain()
{
    if (reader_.joinable()) {
        readAgainAfter_ = true;
        return;
    }
    // Followed afresh before the read: the folder may have been replaced by another of its name, which the old
    // watch does not see.
    contents_.watch().follow(path());
    readFor_ = opening_;
    reader_ = std::thread([this, folder = path(), opening = opening_] {
        std::optional<fs::FolderEntries> entries = fs::ReadFolder(folder);
        // Sorted here, off the window's thread, where a million names take longest; sorting them again in
        // order is quick.
        if (entries) {
            entries->folders.sortCaseless();
            entries->files.sortCaseless();
        }
        QMetaObject::invokeMethod(
            this, [this, opening, read = std::move(entries)]() mutable { swapIn(opening, std::move(read)); },
            Qt::QueuedConnection);
    });
    followChanges();
}

void OpenFolder::swapIn(std::uint64_t opening, std::optional<fs::FolderEntries> entries)
{
    reader_.join();
    if (readAgainAfter_) {
        readAgainAfter_ = false;
        readAgain();
        return;
    }
    if (opening != opening_)
        return;
    // A folder that can no longer be read (removed, or replaced by something that is no folder) has nothing in
    // it to show.
    contents_.replace(entries ? std::move(*entries) : fs::FolderEntries());
    emit namesReset(true);
    followChanges();
    // What changed while the folder was read, which the read may or may not hold: each change is applied to
    // the names as they are now.
    if (notifier_ != nullptr)
        takeChanges();
}
