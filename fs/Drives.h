// The drives the drive list offers. On Linux: "/" and the mount point of each mounted real file system, from
// the kernel's mount table, with the volume label where one exists. On Windows: the logical drives with their
// labels. Read afresh at each call, so a drive mounted or plugged in meanwhile is there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

struct Drive
{
    std::string root;  // as the file system names it: "/", "/media/stick", "C:\"
    std::string label; // the volume label, empty when the volume has none or no medium is in it

    bool operator==(const Drive&) const = default;
};

// On Linux "/" first, then every real file system sorted by mount point (the rules are in DrivesPosix.cpp:
// no pseudo file systems, and nothing asked of a mount that a FUSE daemon or a network server answers). On
// Windows the drive letters in order. Asks each drive for its label, which may keep the caller waiting as long
// as the drive takes to answer: the window reads them apart (DriveReading.h).
std::vector<Drive> ReadDrives();

// The drives offered before any read has answered: the one that holds the full path `folder` as its text alone
// tells, without a label. On Linux "/", which holds every folder; on Windows the root of its drive letter, and
// none for a share named by its server. Asks the system nothing.
std::vector<Drive> DrivesBeforeRead(std::string_view folder);

// The drive whose root holds the full path `path`: the one with the longest root that is `path` or one of its
// ancestors (on Windows letters match in either case). Null when none does.
const Drive* DriveHolding(const std::vector<Drive>& drives, std::string_view path);

#ifndef _WIN32
// The drives of the mount table `mountTable` (getmntent format) with the labels of the links in `labelFolder`:
// what ReadDrives gives for the system's, "/proc/self/mounts" and "/dev/disk/by-label".
std::vector<Drive> ReadDrives(const std::string& mountTable, const std::string& labelFolder);
#endif

} // namespace fs
