// Where the system keeps its mount table and its volume labels, in a file of its own apart from the rules
// (DrivesPosix.cpp): a program that links a ReadDrives() of its own, as the window's tests do to offer drives
// of theirs, takes none of this file and all of the rules.
#include "Drives.h"

namespace fs {

std::vector<Drive> ReadDrives()
{
    return ReadDrives("/proc/self/mounts", "/dev/disk/by-label");
}

} // namespace fs
