// The drives that the drive list offers on a system without drive letters: "/" and the mount point of each
// mounted real file system, read from the kernel's mount table, with the volume label where one exists.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace mounts {

struct Drive
{
    QByteArray mountPoint; // as the file system names it, e.g. "/" or "/media/stick"
    QString label;         // the volume label, empty when the volume has none
};

// "/" first, then every real file system of the mount table (getmntent format) sorted by mount point.
// Pseudo and run-time file systems (proc, sysfs, cgroup, devpts, tmpfs outside /tmp and the like) are left
// out. Nothing is asked of a mount that a FUSE daemon or a network server answers (fuse, fuseblk, fuse.*,
// NFS, SMB and the like), since it may keep the caller waiting for good: these are judged by their type
// and source alone, and so is any mount point under theirs. Only the mount point of a local file system on
// a device under /dev is looked at, and left out when it is no folder. Labels come from the links in the
// label folder, named by label and pointing at the device; a source outside /dev is matched as written,
// never resolved. The table is read at each call, so a drive mounted meanwhile is there.
std::vector<Drive> ReadDrives();

// Where ReadDrives looks: "/proc/self/mounts" and "/dev/disk/by-label" unless a test points it at a table
// of its own.
void SetTableFiles(const QByteArray& mountTable, const QByteArray& labelFolder);

// The drive whose mount point holds `path` (an absolute, clean path): the one with the longest mount point
// that is `path` or one of its ancestors. "/" holds every path, so this is never null for a list made by
// ReadDrives.
const Drive* DriveHolding(const std::vector<Drive>& drives, const QByteArray& path);

} // namespace mounts
