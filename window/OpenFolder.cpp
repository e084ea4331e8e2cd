#include "OpenFolder.h"

#include "Folder.h"
#include "Path.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cstdint>
#include <optional>

OpenFolder::OpenFolder(QObject* parent)
    : QObject(parent),
      // The read ends on its own thread; the swap is made on this one.
      contents_([this] { QMetaObject::invokeMethod(this, &OpenFolder::swapIn, Qt::QueuedConnection); })
{
}

// A read still under way calls back into this object: the folder's contents wait for it as they go.
OpenFolder::~OpenFolder() = default;

void OpenFolder::openCurrent()
{
    if (!open(fs::CurrentFolder()))
        open(std::string(1, fs::Separator));
}

bool OpenFolder::open(const std::string& folder)
{
    const bool sameFolder = !path().empty() && folder == path();
    const bool opened = contents_.open(folder);
    followChanges();
    if (opened)
        emit namesReset(sameFolder);
    return opened;
}

// The watch's descriptor turns readable when changes wait; while the folder is read again it is not waited on,
// and the changes wait in the kernel's queue, to be applied to the fresh read.
void OpenFolder::followChanges()
{
    const std::optional<std::intptr_t> waitable = contents_.waitable();
    if (notifier_ != nullptr && (!waitable || notifier_->socket() != static_cast<qintptr>(*waitable))) {
        // This may run within the notifier's own signal, so it goes once that is over.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (!waitable || notifier_ != nullptr)
        return;
    // A child as well, so that one still waiting to be deleted goes with this object at the latest.
    notifier_ = std::make_unique<QSocketNotifier>(static_cast<qintptr>(*waitable), QSocketNotifier::Read, this);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &OpenFolder::takeChanges);
}

void OpenFolder::takeChanges()
{
    const fs::FolderContents::Applied applied = contents_.takeChanges();
    if (!applied.rows.empty())
        emit rowsChanged(applied.rows);
    if (!applied.written.empty())
        emit filesWritten(applied.written);
    followChanges();
}

void OpenFolder::swapIn()
{
    if (contents_.takeReadAgain())
        emit namesReset(true);
    followChanges();
    // What changed while the folder was read, which the read may or may not hold: each change is applied to
    // the names as they are now.
    if (notifier_ != nullptr)
        takeChanges();
}
