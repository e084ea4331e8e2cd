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
    if (open(fs::CurrentFolder()) == fs::FolderContents::Opening::Failed)
        open(std::string(1, fs::Separator));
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
        // Where none was open before (at start-up), there are no names to show again.
        if (!path().empty())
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
