// Which mounts the drive list offers on Linux: real file systems by mount point with their labels, never
// pseudo or run-time file systems, nothing asked of a mount that may keep the caller waiting, and the drive
// that holds a given folder.
#include "Drives.h"
#include "FaultyFileSystem.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string Replaced(std::string text, char mark, const std::string& by)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, 1, by);
    return text;
}

// A mount table of the test's own in the tree, which read() reads the drives from: each line of `table` is one
// getmntent line, "@" standing for the tree's root; the labels are the links in the tree's ".labels".
class FakeMounts
{
public:
    FakeMounts(const TempTree& tree, const std::string& table) : table_(tree.at(".mounts")), labels_(tree.at(".labels"))
    {
        tree.file(".mounts", Replaced(table, '@', tree.root()));
    }

    std::vector<fs::Drive> read() const { return fs::ReadDrives(table_, labels_); }

private:
    const std::string table_;
    const std::string labels_;
};

// The drives' roots, the tree's root written "@".
std::vector<std::string> Roots(const std::vector<fs::Drive>& drives, const TempTree& tree)
{
    std::vector<std::string> roots;
    for (const fs::Drive& drive : drives) {
        std::string root = drive.root;
        if (root.rfind(tree.root(), 0) == 0)
            root.replace(0, tree.root().size(), "@");
        roots.push_back(root);
    }
    return roots;
}

struct MountCase
{
    const char* what;
    std::string line;
    bool offered;
};

void PrintTo(const MountCase& row, std::ostream* out)
{
    *out << row.what;
}

class RealFileSystemsOnly : public testing::TestWithParam<MountCase>
{
};

TEST_P(RealFileSystemsOnly, OffersTheMountOrNot)
{
    const MountCase& row = GetParam();
    TempTree tree;
    tree.folder("home");
    tree.folder("media");
    tree.folder("media/stick");
    tree.folder("net");
    tree.file("hosts");
    const FakeMounts table(tree, row.line + '\n');

    const std::vector<std::string> roots = Roots(table.read(), tree);
    const std::size_t start = row.line.find(' ') + 1;
    const std::string mountPoint = row.line.substr(start, row.line.find(' ', start) - start);
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    EXPECT_EQ(std::count(roots.begin(), roots.end(), mountPoint), row.offered ? 1 : 0);
    EXPECT_EQ(roots.size(), row.offered ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealFileSystemsOnly,
    testing::Values(MountCase{"ext4 disk", "/dev/sda2 @/home ext4 rw 0 0", true},
                    MountCase{"USB stick", "/dev/sdb1 @/media/stick vfat rw 0 0", true},
                    MountCase{"network share", "//server/share @/net cifs rw 0 0", true},
                    MountCase{"NFS, not asked", "server:/export @/gone nfs4 rw 0 0", true},
                    MountCase{"tmpfs at /tmp", "tmpfs /tmp tmpfs rw 0 0", true},
                    MountCase{"proc", "proc /proc proc rw 0 0", false},
                    MountCase{"proc elsewhere", "proc @/home proc rw 0 0", false},
                    MountCase{"sysfs", "sysfs /sys sysfs rw 0 0", false},
                    MountCase{"cgroup", "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0", false},
                    MountCase{"devpts", "devpts /dev/pts devpts rw 0 0", false},
                    MountCase{"run-time tmpfs", "tmpfs /run tmpfs rw 0 0", false},
                    MountCase{"user run-time tmpfs", "tmpfs /run/user/1000 tmpfs rw 0 0", false},
                    MountCase{"tmpfs elsewhere", "tmpfs @/home tmpfs rw 0 0", false},
                    MountCase{"shared memory", "tmpfs /dev/shm tmpfs rw 0 0", false},
                    MountCase{"a disk under /dev", "/dev/sdc1 /dev/odd ext4 rw 0 0", false},
                    MountCase{"snap image", "/dev/loop3 @/home squashfs ro 0 0", false},
                    MountCase{"file bound over a file", "/dev/sda2 @/hosts ext4 rw 0 0", false},
                    MountCase{"mount point missing", "/dev/sda3 @/absent ext4 rw 0 0", false},
                    // A stat of these could wait on a daemon or a server, so they are taken from the table as they
                    // stand: each mount point is missing, which a stat would have found and left out as above.
                    MountCase{"sshfs, not asked", "user@host:/srv @/absent fuse.sshfs rw 0 0", true},
                    MountCase{"bare fuse, not asked", "mydaemon @/absent fuse rw 0 0", true},
                    MountCase{"fuseblk on a disk, not asked", "/dev/sdb1 @/absent fuseblk rw 0 0", true},
                    MountCase{"fuse.* on a disk, not asked", "/dev/sdb2 @/absent fuse.exfat rw 0 0", true},
                    MountCase{"fuse.* from a folder, not asked", "@/cipher @/absent fuse.gocryptfs rw 0 0", true},
                    MountCase{"NFS 3, not asked", "server:/export @/absent nfs rw 0 0", true},
                    MountCase{"SMB, not asked", "//server/share @/absent cifs rw 0 0", true},
                    // Local, but on no device: only a device's mount point is looked at.
                    MountCase{"overlay, not asked", "overlay @/absent overlay rw 0 0", true},
                    MountCase{"pool, not asked", "tank/home @/absent zfs rw 0 0", true},
                    MountCase{"tmpfs at /var/tmp", "tmpfs /var/tmp tmpfs rw 0 0", true}));

TEST(Drives, LabelsAndEscapes)
{
    TempTree tree;
    tree.folder("media");
    tree.folder("media/my stick");
    tree.folder("media/plain");
    tree.file("sdb1");
    tree.file("sdc1");
    tree.folder(".labels");
    tree.link(".labels/HOLIDAY\\x20PICS", tree.at("sdb1"));
    // getmntent turns "\040" back into the blank in the mount point.
    const FakeMounts table(tree, "@/sdb1 @/media/my\\040stick vfat rw 0 0\n"
                                 "@/sdc1 @/media/plain ext4 rw 0 0\n");
    const std::vector<fs::Drive> drives = table.read();
    EXPECT_EQ(Roots(drives, tree), (std::vector<std::string>{"/", "@/media/my stick", "@/media/plain"}));
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[1].label, "HOLIDAY PICS");
    EXPECT_EQ(drives[2].label, "");
}

struct LabelCase
{
    const char* what;
    std::string source;
    std::string label;
};

void PrintTo(const LabelCase& row, std::ostream* out)
{
    *out << row.what;
}

class LabelOfSource : public testing::TestWithParam<LabelCase>
{
};

TEST_P(LabelOfSource, IsFoundByTheSourceAsWritten)
{
    TempTree tree;
    tree.folder("media");
    tree.file("sdb1");
    tree.link("link-to-sdb1", tree.at("sdb1"));
    tree.folder(".labels");
    tree.link(".labels/HOLIDAY", tree.at("sdb1"));
    tree.link(".labels/SCRATCH", "/dev/null");
    const FakeMounts table(tree, GetParam().source + " @/media ext4 rw 0 0\n");
    const std::vector<fs::Drive> drives = table.read();
    EXPECT_EQ(Roots(drives, tree), (std::vector<std::string>{"/", "@/media"}));
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].label, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelOfSource,
                         testing::Values(LabelCase{"device under /dev", "/dev/null", "SCRATCH"},
                                         LabelCase{"path outside /dev, as written", "@/sdb1", "HOLIDAY"},
                                         // Resolving it would reach the labelled device, but a path outside /dev may
                                         // lie on a mount that never answers.
                                         LabelCase{"link outside /dev, not resolved", "@/link-to-sdb1", ""},
                                         LabelCase{"server share", "//server/share", ""}));

TEST(Drives, ALabelsBytesAsTheyStand)
{
    TempTree tree;
    tree.folder("media");
    tree.file("sdb1");
    tree.folder(".labels");
    tree.link(".labels/caf\\xe9\\x2fx", tree.at("sdb1"));
    const FakeMounts table(tree, "@/sdb1 @/media ext4 rw 0 0\n");
    const std::vector<fs::Drive> drives = table.read();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].label, "caf\xe9/x");
}

// A real mount served by a daemon of the test's own, which counts what reaches it: "#" in a line stands for
// its mount point. Where the drive list asked it anything, a daemon that hangs would hang the window.
struct BlockingCase
{
    const char* what;
    std::string table;
    bool asked;
};

void PrintTo(const BlockingCase& row, std::ostream* out)
{
    *out << row.what;
}

class NoRequestReachesAMountThatMayBlock : public testing::TestWithParam<BlockingCase>
{
};

TEST_P(NoRequestReachesAMountThatMayBlock, UnlessItIsADisk)
{
    faulty::FileSystem daemon;
    if (!daemon.mounted())
        GTEST_SKIP() << "no file system in user space here: " << daemon.why();
    TempTree tree;
    const FakeMounts mounts(tree, Replaced(GetParam().table, '#', daemon.root()) + '\n');
    const auto requests = [&] { return daemon.attributeRequests("/") + daemon.attributeRequests("/inner"); };
    const int before = requests();

    const std::vector<fs::Drive> drives = mounts.read();

    EXPECT_EQ(requests() > before, GetParam().asked);
    // The daemon's root is a folder, so it is offered whether it was looked at or not.
    EXPECT_TRUE(
        std::any_of(drives.begin(), drives.end(), [&](const fs::Drive& drive) { return drive.root == daemon.root(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoRequestReachesAMountThatMayBlock,
    testing::Values(BlockingCase{"fuse.sshfs", "me@host:/ # fuse.sshfs rw 0 0", false},
                    BlockingCase{"fuse", "faulty # fuse rw 0 0", false},
                    BlockingCase{"fuseblk on a disk", "/dev/sdb1 # fuseblk rw 0 0", false},
                    BlockingCase{"NFS", "server:/export # nfs4 rw 0 0", false},
                    BlockingCase{"SMB", "//server/share # cifs rw 0 0", false},
                    BlockingCase{"a disk mounted inside a FUSE mount",
                                 "me@host:/ # fuse.sshfs rw 0 0\n/dev/sdc1 #/inner ext4 rw 0 0", false},
                    // The daemon does see a look: a disk's mount point is looked at, and here that reaches it.
                    BlockingCase{"a disk, looked at", "/dev/sdz1 # ext4 rw 0 0", true}));

TEST(Drives, ALaterMountHidesAnEarlierOne)
{
    TempTree tree;
    tree.folder("data");
    {
        const FakeMounts table(tree, "/dev/sda5 @/data ext4 rw 0 0\n"
                                     "proc @/data proc rw 0 0\n"
                                     "/dev/sda5 @/data ext4 rw 0 0\n"
                                     "/dev/sda5 @/data ext4 rw 0 0\n");
        EXPECT_EQ(Roots(table.read(), tree), (std::vector<std::string>{"/", "@/data"}));
    }
    const FakeMounts hidden(tree, "/dev/sda5 @/data ext4 rw 0 0\n"
                                  "proc @/data proc rw 0 0\n");
    EXPECT_EQ(Roots(hidden.read(), tree), std::vector<std::string>{"/"});
}

TEST(Drives, AMissingTableStillOffersTheRoot)
{
    const std::vector<fs::Drive> drives = fs::ReadDrives("/nonexistent/mounts", "/nonexistent/labels");
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].root, "/");
}

// Before the first read has answered the list offers "/", which holds every folder, whatever the folder is.
TEST(Drives, BeforeAReadTheRootAloneIsOffered)
{
    for (const char* folder : {"/", "/home/user/models", "/media/stick/models"})
        EXPECT_EQ(fs::DrivesBeforeRead(folder), (std::vector<fs::Drive>{{"/", {}}})) << folder;
}

TEST(Drives, TheDriveHoldingAPathHasTheLongestRootAboveIt)
{
    const std::vector<fs::Drive> drives{{"/", {}}, {"/media/a", {}}, {"/media/a/inner", {}}};
    struct Row
    {
        const char* path;
        const char* drive;
    };
    for (const Row& row :
         {Row{"/", "/"}, Row{"/etc/x", "/"}, Row{"/media/a", "/media/a"}, Row{"/media/a/b/c", "/media/a"},
          Row{"/media/a/inner/x", "/media/a/inner"}, Row{"/media/ab", "/"}}) {
        const fs::Drive* holder = fs::DriveHolding(drives, row.path);
        ASSERT_NE(holder, nullptr) << row.path;
        EXPECT_EQ(holder->root, row.drive) << row.path;
    }
    EXPECT_EQ(fs::DriveHolding({{"/media/a", {}}}, "/etc"), nullptr);
}

} // namespace
