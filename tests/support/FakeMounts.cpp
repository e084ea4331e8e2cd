// The drives a window test offers: this file's fs::ReadDrives() takes the place of the system's
// (fs/SystemDrivesPosix.cpp) in every program it is linked into, and reads the table of the FakeMounts open,
// or the system's own when none is, through the same rules (fs/DrivesPosix.cpp).
#include "Drives.h"
#include "FolderTree.h"

#include <string>

namespace {

struct TableFiles
{
    std::string mountTable = "/proc/self/mounts";
    std::string labelFolder = "/dev/disk/by-label";
};

TableFiles& Current()
{
    static TableFiles files;
    return files;
}

} // namespace

std::vector<fs::Drive> fs::ReadDrives()
{
    return ReadDrives(Current().mountTable, Current().labelFolder);
}

FakeMounts::FakeMounts(const FolderTree& tree, const QByteArray& table) : tree_(tree)
{
    rewrite(table);
    Current() = {tree.at(".mounts").toStdString(), tree.at(".labels").toStdString()};
}

void FakeMounts::rewrite(const QByteArray& table) const
{
    QByteArray lines = table;
    lines.replace('@', tree_.root());
    tree_.file(".mounts", lines);
}

FakeMounts::~FakeMounts()
{
    Current() = {};
}
