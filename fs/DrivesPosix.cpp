// The drives of a system without drive letters, from the kernel's mount table (getmntent format). Pseudo and
// run-time file systems (proc, sysfs, cgroup, devpts, tmpfs outside /tmp and the like) are left out. Nothing is
// asked of a mount that a FUSE daemon or a network server answers (fuse, fuseblk, fuse.*, NFS, SMB and the
// like), since it may keep the caller waiting for good: these are judged by their type and source alone, and so
// is any mount point under theirs. Only the mount point of a local file system on a device under /dev is looked
// at, and left out when it is no folder. Labels come from the links in the label folder, named by label and
// pointing at the device; a source outside /dev is matched as written, never resolved.
#include "Drives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <mntent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace fs {
namespace {

// File systems that hold no files of a user's own.
using namespace std::string_view_literals;
constexpr std::array PseudoTypes = {
    "proc"sv,      "sysfs"sv,   "cgroup"sv,          "cgroup2"sv,     "devpts"sv,     "devtmpfs"sv,      "mqueue"sv,
    "debugfs"sv,   "tracefs"sv, "securityfs"sv,      "pstore"sv,      "bpf"sv,        "configfs"sv,      "fusectl"sv,
    "hugetlbfs"sv, "autofs"sv,  "binfmt_misc"sv,     "rpc_pipefs"sv,  "nsfs"sv,       "efivarfs"sv,      "selinuxfs"sv,
    "ramfs"sv,     "nfsd"sv,    "fuse.gvfsd-fuse"sv, "fuse.portal"sv, "fuse.lxcfs"sv, "fuse.snapfuse"sv, "squashfs"sv,
};

// Asking a network file system about its mount point can block while its server is away.
constexpr std::array NetworkTypes = {
    "nfs"sv, "nfs4"sv, "cifs"sv, "smb3"sv, "smbfs"sv, "fuse.sshfs"sv, "ceph"sv, "glusterfs"sv, "afs"sv, "9p"sv,
};

bool IsUnder(std::string_view path, std::string_view folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

// Whether asking about the mount point may wait on a server or a FUSE daemon, for as long as it takes to
// answer or for good when it never does. Such a mount is judged by its table fields alone: the drives are read
// apart from the window, but a read held up by one mount would keep every other drive from the list.
bool MayBlock(std::string_view type)
{
    return type == "fuse" || type == "fuseblk" || type.substr(0, 5) == "fuse." ||
           std::find(NetworkTypes.begin(), NetworkTypes.end(), type) != NetworkTypes.end();
}

// Block devices are named under /dev, which no daemon serves; any other source is a server's share, a
// daemon's own name or a path that may lie on such a mount.
bool IsDeviceSource(std::string_view source)
{
    return source.substr(0, 5) == "/dev/";
}

// `waiting` holds the mount points seen so far that may block: a path under one of them is reached through
// its daemon or server, so it is not looked at either.
bool IsRealFileSystem(std::string_view type, std::string_view mountPoint, std::string_view source,
                      const std::vector<std::string>& waiting)
{
    if (std::find(PseudoTypes.begin(), PseudoTypes.end(), type) != PseudoTypes.end())
        return false;
    for (const std::string_view system : {"/proc", "/sys", "/dev"})
        if (IsUnder(mountPoint, system))
            return false;
    // Removable media are mounted under /run/media by some desktops; the rest of /run is run-time state.
    if (IsUnder(mountPoint, "/run") && !IsUnder(mountPoint, "/run/media"))
        return false;
    // A tmpfs is run-time scratch space except where people keep files of their own.
    if (type == "tmpfs")
        return mountPoint == "/tmp" || mountPoint == "/var/tmp";
    // Containers bind single files (hosts, resolv.conf) over the image; only folders are drives. Such a bind
    // names the disk the file lies on as its source, so only mounts of a device under /dev are looked at: the
    // others either may block or (overlay and the like) mount a whole tree.
    const bool underWaiting = std::any_of(waiting.begin(), waiting.end(),
                                          [&](const std::string& folder) { return IsUnder(mountPoint, folder); });
    if (!MayBlock(type) && IsDeviceSource(source) && !underWaiting) {
        struct stat status;
        const std::string path(mountPoint);
        if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

// Names in the label folder escape bytes as "\xHH" (a blank is "\x20").
std::string UnescapeLabel(const char* name)
{
    std::string label;
    for (const char* at = name; *at != '\0'; ++at) {
        if (at[0] == '\\' && at[1] == 'x' && std::isxdigit(static_cast<unsigned char>(at[2])) &&
            std::isxdigit(static_cast<unsigned char>(at[3]))) {
            label.push_back(static_cast<char>(std::strtol(std::string(at + 2, 2).c_str(), nullptr, 16)));
            at += 3;
        } else {
            label.push_back(*at);
        }
    }
    return label;
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Device path (resolved) to volume label, as the label's bytes stand in the link's name.
std::map<std::string, std::string> ReadLabels(const std::string& labelFolder)
{
    std::map<std::string, std::string> labels;
    DIR* dir = opendir(labelFolder.c_str());
    if (dir == nullptr)
        return labels;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string device = RealPath(labelFolder + '/' + entry->d_name);
        if (!device.empty())
            labels[device] = UnescapeLabel(entry->d_name);
    }
    closedir(dir);
    return labels;
}

} // namespace

std::vector<Drive> ReadDrives(const std::string& mountTable, const std::string& labelFolder)
{
    std::map<std::string, std::string> devices; // mount point to device; a later mount hides an earlier one
    if (FILE* table = setmntent(mountTable.c_str(), "r")) {
        std::vector<std::string> waiting;
        while (const mntent* entry = getmntent(table)) {
            if (MayBlock(entry->mnt_type))
                waiting.emplace_back(entry->mnt_dir);
            if (IsRealFileSystem(entry->mnt_type, entry->mnt_dir, entry->mnt_fsname, waiting))
                devices[entry->mnt_dir] = entry->mnt_fsname;
            else
                devices.erase(entry->mnt_dir);
        }
        endmntent(table);
    }
    const auto labels = ReadLabels(labelFolder);
    std::vector<Drive> drives{{"/", {}}};
    for (const auto& [mountPoint, device] : devices) {
        std::string label;
        // A device under /dev is often named by a link (/dev/disk/by-uuid, /dev/mapper) and is resolved like
        // the labels' links. Any other source is taken as written: resolving it could walk into a mount whose
        // daemon or server never answers.
        if (!device.empty() && device.front() == '/') {
            const auto found = labels.find(IsDeviceSource(device) ? RealPath(device) : device);
            if (found != labels.end())
                label = found->second;
        }
        if (mountPoint == "/")
            drives.front().label = label;
        else
            drives.push_back({mountPoint, label});
    }
    return drives;
}

std::vector<Drive> DrivesBeforeRead(std::string_view /*folder*/)
{
    return {{"/", {}}};
}

const Drive* DriveHolding(const std::vector<Drive>& drives, std::string_view path)
{
    const Drive* holder = nullptr;
    for (const Drive& drive : drives) {
        const bool holds = drive.root == "/" || IsUnder(path, drive.root);
        if (holds && (holder == nullptr || drive.root.size() > holder->root.size()))
            holder = &drive;
    }
    return holder;
}

} // namespace fs
