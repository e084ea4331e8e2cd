#include "WindowTestSupport.h"

#include "MountTable.h"
#include "SampleModels.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Check(bool ok, const char* what, const QByteArray& path)
{
    if (!ok)
        qFatal("cannot %s %s", what, path.constData());
}

} // namespace

FolderTree::FolderTree()
{
    Check(dir_.isValid(), "create", "a temporary folder");
    char resolved[4096];
    Check(realpath(QFile::encodeName(dir_.path()).constData(), resolved) != nullptr, "resolve", "the tree");
    root_ = resolved;
}

QByteArray FolderTree::at(const QByteArray& relative) const
{
    return relative.isEmpty() ? root_ : root_ + '/' + relative;
}

QString FolderTree::text(const QByteArray& relative) const
{
    return QFile::decodeName(at(relative));
}

void FolderTree::folder(const QByteArray& relative) const
{
    Check(mkdir(at(relative).constData(), 0755) == 0, "make folder", at(relative));
}

void FolderTree::file(const QByteArray& relative, const QByteArray& bytes) const
{
    FILE* out = std::fopen(at(relative).constData(), "wb");
    Check(out != nullptr, "create", at(relative));
    const bool written =
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out) == static_cast<size_t>(bytes.size());
    Check(std::fclose(out) == 0 && written, "write", at(relative));
}

void FolderTree::model(const QByteArray& relative, std::int32_t marker, std::int32_t distance) const
{
    samples::WriteSampleModel(std::string(at(relative).constData(), static_cast<size_t>(at(relative).size())), marker,
                              distance);
}

void FolderTree::fifo(const QByteArray& relative) const
{
    Check(mkfifo(at(relative).constData(), 0644) == 0, "make FIFO", at(relative));
}

void FolderTree::link(const QByteArray& relative, const QByteArray& target) const
{
    Check(symlink(target.constData(), at(relative).constData()) == 0, "link", at(relative));
}

void FolderTree::remove(const QByteArray& relative) const
{
    Check(::remove(at(relative).constData()) == 0, "remove", at(relative));
}

FakeMounts::FakeMounts(const FolderTree& tree, const QByteArray& table)
{
    QByteArray lines = table;
    lines.replace('@', tree.root());
    tree.file(".mounts", lines);
    mounts::SetTableFiles(tree.at(".mounts"), tree.at(".labels"));
}

FakeMounts::~FakeMounts()
{
    mounts::SetTableFiles("/proc/self/mounts", "/dev/disk/by-label");
}

InFolder::InFolder(const QByteArray& folder)
{
    char current[4096];
    Check(getcwd(current, sizeof current) != nullptr, "read", "the current folder");
    previous_ = current;
    Check(chdir(folder.constData()) == 0, "enter", folder);
}

InFolder::~InFolder()
{
    if (chdir(previous_.constData()) != 0)
        std::perror("chdir");
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QStringList Names(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names.append(list.item(i)->text());
    return names;
}
