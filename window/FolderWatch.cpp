#include "FolderWatch.h"

#include "PathText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPointer>

namespace {

// The process's one watcher, owned by the application so that it goes before the event loop does, and how
// many FolderWatches follow each of its folders.
struct Shared
{
    QPointer<QFileSystemWatcher> watcher;
    QHash<QString, int> followers;
};

Shared& TheShared()
{
    static Shared shared;
    if (shared.watcher.isNull()) {
        shared.watcher = new QFileSystemWatcher(QCoreApplication::instance());
        shared.followers.clear();
    }
    return shared;
}

} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch()
{
    stop();
}

void FolderWatch::follow(const QByteArray& folder)
{
    stop();
    // The watcher takes text; a folder whose name the text cannot carry is listed but not followed.
    if (!paths::TextCarriesBytes(folder))
        return;
    Shared& shared = TheShared();
    folder_ = QFile::decodeName(folder);
    if (shared.followers[folder_]++ == 0)
        shared.watcher->addPath(folder_);
    connection_ = connect(shared.watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        if (path == folder_)
            emit changed();
    });
}

void FolderWatch::stop()
{
    if (folder_.isEmpty())
        return;
    disconnect(connection_);
    Shared& shared = TheShared();
    const auto found = shared.followers.find(folder_);
    if (found != shared.followers.end() && --found.value() == 0) {
        shared.followers.erase(found);
        shared.watcher->removePath(folder_);
    }
    folder_.clear();
}
