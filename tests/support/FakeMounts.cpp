// The drives a window test offers: this file's fs::ReadDrives() takes the place of the system's
// (fs/SystemDrivesPosix.cpp) in every program it is linked into, and reads the table of the FakeMounts open,
// or the system's own when none is, through the same rules (fs/DrivesPosix.cpp).
#include "Drives.h"
#include "FolderTree.h"

#include <mutex>
#include <string>

namespace {

struct TableFiles
{
    std::string mountTable = "/proc/self/mounts";
    std::string labelFolder = "/dev/disk/by-label";
};

// The window reads the drives on threads of their own, one of which may still be reading when the test that
// started it has gone and the next one sets its own table.
std::mutex Lock;

TableFiles& Current()
{
    static TableFiles files;
    return files;
}

void Set(TableFiles files)
{
    const std::lock_guard guard(Lock);
    Current() = std::move(files);
}

} // namespace

std::vector<fs::Drive> fs::ReadDrives()
{
    TableFiles files;
    {
        const std::lock_guard guard(Lock);
        files = Current();
    }
    return ReadDrives(files.mountTable, files.labelFolder);
}

FakeMounts::FakeMounts(const FolderTree& tree, const QByteArray& table) : tree_(tree)
{
    rewrite(table);
    Set({tree.at(".mounts").toStdString(), tree.at(".labels").toStdString()});
}

void FakeMounts::rewrite(const QByteArray& table) const
{
    QByteArray lines = table;
    lines.replace('@', tree_.root());
    tree_.file(".mounts", lines);
}

FakeMounts::~FakeMounts()
{
    Set({});
}
