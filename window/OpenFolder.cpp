#include "OpenFolder.h"

#include "Folder.h"
#include "Path.h"

#include <QMetaObject>

OpenFolder::OpenFolder(QObject* parent)
    : QObject(parent),
      // Rung on the folder's thread; the answer is taken on this one.
      bell_(std::make_shared<fs::Doorbell>(
          [this] { QMetaObject::invokeMethod(this, &OpenFolder::takeAnswers, Qt::QueuedConnection); })),
      contents_(bell_)
{
}

// The folder's threads may outlive this object: from now on they ring for no one.
OpenFolder::~OpenFolder()
{
    bell_->silence();
}

void OpenFolder::openCurrent()
{
    fallback_ = std::string(1, fs::Separator);
    if (open(fs::CurrentFolder()) == fs::FolderContents::Opening::Failed)
        open(fallback_);
}

fs::FolderContents::Opening OpenFolder::open(const std::string& folder)
{
    const fs::FolderContents::Opening opening = contents_.open(folder);
    if (opening != fs::FolderContents::Opening::Failed)
        emit namesReset();
    return opening;
}

void OpenFolder::takeAnswers()
{
    const std::optional<fs::FolderContents::Update> update = contents_.take();
    if (!update)
        return;
    using Kind = fs::FolderContents::Update::Kind;
    switch (update->kind) {
    case Kind::Opened:
    case Kind::ReadAgain:
        emit namesReset();
        break;
    case Kind::Failed:
        // At start-up no folder was open before: the root is, as when the current folder fails at once.
        if (path().empty() && !fallback_.empty() && update->folder != fallback_) {
            open(fallback_);
            break;
        }
        emit namesReset();
        emit openingFailed(update->folder);
        break;
    case Kind::Changed:
        if (!update->applied.rows.empty())
            emit rowsChanged(update->applied.rows);
        if (!update->applied.written.empty())
            emit filesWritten(update->applied.written);
        break;
    }
}
