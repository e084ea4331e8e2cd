// Which mounts the drive list offers: real file systems by mount point with their labels, never pseudo or
// run-time file systems, and the drive that holds a given folder.
#include "MountTable.h"
#include "FaultyFileSystem.h"
#include "FolderTree.h"

#include <QTest>

#include <algorithm>

namespace {

// Puts a small mount table in place, has mounts::ReadDrives read it, and compares the drives that
// come back with what the table should yield. Table text writes the scratch tree's root as "@",
// and MountPoints turns that root in the results back into "@", so expectations don't depend on
// where the tree lies. The table must be set before ReadDrives is called, since the paths it reads
// are state shared by the whole program. Finding the drive of a folder is tested apart, on a list
// written by hand.
QStringList MountPoints(const std::vector<mounts::Drive>& drives, const FolderTree& tree)
{
    QStringList points;
    for (const mounts::Drive& drive : drives)
        points.append(QString::fromUtf8(drive.mountPoint).replace(QString::fromUtf8(tree.root()), "@"));
    return points;
}

} // namespace

// QtTest fills the rows from the slot ending in _data first, then runs the slot of the same name
// once for each row.
class MountTableTest : public QObject
{
    Q_OBJECT
private slots:
    void realFileSystemsOnly_data();
    void realFileSystemsOnly();
    void labelsAndEscapes();
    void labelOfSource_data();
    void labelOfSource();
    void noRequestReachesAMountThatMayBlock_data();
    void noRequestReachesAMountThatMayBlock();
    void laterMountHidesEarlier();
    void missingTableStillOffersTheRoot();
    void driveHolding_data();
    void driveHolding();
};

// Where a row is to be refused for its type alone, it uses "@/home", a folder the test makes: with
// proc, tmpfs or squashfs there, a missing mount point cannot be the reason.
void MountTableTest::realFileSystemsOnly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("offered");

    QTest::newRow("ext4 disk") << QByteArray("/dev/sda2 @/home ext4 rw 0 0") << true;
    QTest::newRow("USB stick") << QByteArray("/dev/sdb1 @/media/stick vfat rw 0 0") << true;
    QTest::newRow("network share") << QByteArray("//server/share @/net cifs rw 0 0") << true;
    QTest::newRow("NFS, not asked") << QByteArray("server:/export @/gone nfs4 rw 0 0") << true;
    QTest::newRow("tmpfs at /tmp") << QByteArray("tmpfs /tmp tmpfs rw 0 0") << true;
    QTest::newRow("proc") << QByteArray("proc /proc proc rw 0 0") << false;
    QTest::newRow("proc elsewhere") << QByteArray("proc @/home proc rw 0 0") << false;
    QTest::newRow("sysfs") << QByteArray("sysfs /sys sysfs rw 0 0") << false;
    QTest::newRow("cgroup") << QByteArray("cgroup2 /sys/fs/cgroup cgroup2 rw 0 0") << false;
    QTest::newRow("devpts") << QByteArray("devpts /dev/pts devpts rw 0 0") << false;
    QTest::newRow("run-time tmpfs") << QByteArray("tmpfs /run tmpfs rw 0 0") << false;
    QTest::newRow("user run-time tmpfs") << QByteArray("tmpfs /run/user/1000 tmpfs rw 0 0") << false;
    QTest::newRow("tmpfs elsewhere") << QByteArray("tmpfs @/home tmpfs rw 0 0") << false;
    QTest::newRow("shared memory") << QByteArray("tmpfs /dev/shm tmpfs rw 0 0") << false;
    QTest::newRow("a disk under /dev") << QByteArray("/dev/sdc1 /dev/odd ext4 rw 0 0") << false;
    QTest::newRow("snap image") << QByteArray("/dev/loop3 @/home squashfs ro 0 0") << false;
    // "hosts" is made as a file and "absent" is never made, so this row and the next are refused
    // for what is at the mount point, though ext4 itself is accepted.
    QTest::newRow("file bound over a file") << QByteArray("/dev/sda2 @/hosts ext4 rw 0 0") << false;
    QTest::newRow("mount point missing") << QByteArray("/dev/sda3 @/absent ext4 rw 0 0") << false;
    // A stat of these could wait on a daemon or a server, so they are taken from the table as they stand:
    // each mount point is missing, which a stat would have found and left out as above.
    QTest::newRow("sshfs, not asked") << QByteArray("user@host:/srv @/absent fuse.sshfs rw 0 0") << true;
    QTest::newRow("bare fuse, not asked") << QByteArray("mydaemon @/absent fuse rw 0 0") << true;
    QTest::newRow("fuseblk on a disk, not asked") << QByteArray("/dev/sdb1 @/absent fuseblk rw 0 0") << true;
    QTest::newRow("fuse.* on a disk, not asked") << QByteArray("/dev/sdb2 @/absent fuse.exfat rw 0 0") << true;
    QTest::newRow("fuse.* from a folder, not asked") << QByteArray("@/cipher @/absent fuse.gocryptfs rw 0 0") << true;
    QTest::newRow("NFS 3, not asked") << QByteArray("server:/export @/absent nfs rw 0 0") << true;
    QTest::newRow("SMB, not asked") << QByteArray("//server/share @/absent cifs rw 0 0") << true;
    // Local, but on no device: only a device's mount point is looked at.
    QTest::newRow("overlay, not asked") << QByteArray("overlay @/absent overlay rw 0 0") << true;
    QTest::newRow("pool, not asked") << QByteArray("tank/home @/absent zfs rw 0 0") << true;
    // The place decides for tmpfs: the same type is refused at "@/home" above.
    QTest::newRow("tmpfs at /var/tmp") << QByteArray("tmpfs /var/tmp tmpfs rw 0 0") << true;
}

// For "/dev/sda2 @/home ext4 rw 0 0" the list must be "/" and "@/home", two entries; for a refused
// line it must be "/" alone.
void MountTableTest::realFileSystemsOnly()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, offered);
    FolderTree tree;
    tree.folder("home");
    tree.folder("media");
    tree.folder("media/stick");
    tree.folder("net");
    tree.file("hosts");
    const FakeMounts table(tree, line + '\n');

    const auto drives = mounts::ReadDrives();
    // The second field is the mount point; splitting at single blanks works because no row has a
    // blank inside a field.
    const QString mountPoint = QString::fromUtf8(line.split(' ')[1]);
    const QStringList points = MountPoints(drives, tree);
    // No row has a line for "/", so the root must come from ReadDrives itself, and come first.
    QCOMPARE(points.first(), QStringLiteral("/"));
    QCOMPARE(points.contains(mountPoint), offered);
    // The count catches what the check above would miss: a mount listed twice, or one listed under
    // another name.
    QCOMPARE(points.size(), offered ? 2 : 1);
}

// Two escapes meet here: octal "\040" in the table's mount point and hexadecimal "\x20" in the
// label link's name. Both must come out as a blank.
void MountTableTest::labelsAndEscapes()
{
    FolderTree tree;
    tree.folder("media");
    tree.folder("media/my stick");
    tree.folder("media/plain");
    tree.file("sdb1");
    tree.file("sdc1");
    tree.folder(".labels");
    // The link's name is the label and its target the device, so the label belongs to the drive
    // whose source is "@/sdb1". Nothing links to "sdc1", which therefore has no label.
    tree.link(".labels/HOLIDAY\\x20PICS", tree.at("sdb1"));
    // getmntent turns "\040" back into the blank in the mount point.
    const FakeMounts table(tree, "@/sdb1 @/media/my\\040stick vfat rw 0 0\n"
                                 "@/sdc1 @/media/plain ext4 rw 0 0\n");
    const auto drives = mounts::ReadDrives();
    QCOMPARE(MountPoints(drives, tree), (QStringList{"/", "@/media/my stick", "@/media/plain"}));
    // Index 0 is the root, so the table's first line is at 1.
    QCOMPARE(drives[1].label, QStringLiteral("HOLIDAY PICS"));
    QVERIFY(drives[2].label.isEmpty());
}

void MountTableTest::labelOfSource_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("label");
    QTest::newRow("device under /dev") << QByteArray("/dev/null") << "SCRATCH";
    QTest::newRow("path outside /dev, as written") << QByteArray("@/sdb1") << "HOLIDAY";
    // Resolving it would reach the labelled device, but a path outside /dev may lie on a mount that never
    // answers.
    QTest::newRow("link outside /dev, not resolved") << QByteArray("@/link-to-sdb1") << "";
    QTest::newRow("server share") << QByteArray("//server/share") << "";
}

// The tree and the type ext4 are the same for each row, so the source alone decides the label.
void MountTableTest::labelOfSource()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, label);
    FolderTree tree;
    tree.folder("media");
    tree.file("sdb1");
    tree.link("link-to-sdb1", tree.at("sdb1"));
    tree.folder(".labels");
    tree.link(".labels/HOLIDAY", tree.at("sdb1"));
    // /dev/null is a device node present without any disk, which lets a source under /dev have a
    // label here.
    tree.link(".labels/SCRATCH", "/dev/null");
    const FakeMounts table(tree, source + " @/media ext4 rw 0 0\n");
    const auto drives = mounts::ReadDrives();
    QCOMPARE(MountPoints(drives, tree), (QStringList{"/", "@/media"}));
    QCOMPARE(drives[1].label, label);
}

// A real mount served by a daemon of the test's own, which counts what reaches it: "#" in a line stands for
// its mount point. Where the drive list asked it anything, a daemon that hangs would hang the window.
void MountTableTest::noRequestReachesAMountThatMayBlock_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("asked");
    QTest::newRow("fuse.sshfs") << QByteArray("me@host:/ # fuse.sshfs rw 0 0") << false;
    QTest::newRow("fuse") << QByteArray("faulty # fuse rw 0 0") << false;
    QTest::newRow("fuseblk on a disk") << QByteArray("/dev/sdb1 # fuseblk rw 0 0") << false;
    QTest::newRow("NFS") << QByteArray("server:/export # nfs4 rw 0 0") << false;
    QTest::newRow("SMB") << QByteArray("//server/share # cifs rw 0 0") << false;
    QTest::newRow("a disk mounted inside a FUSE mount")
        << QByteArray("me@host:/ # fuse.sshfs rw 0 0\n/dev/sdc1 #/inner ext4 rw 0 0") << false;
    // The daemon does see a look: a disk's mount point is looked at, and here that reaches the daemon.
    QTest::newRow("a disk, looked at") << QByteArray("/dev/sdz1 # ext4 rw 0 0") << true;
}

// Compares the daemon's request count just before and just after ReadDrives; the list is read in
// between and nothing else is done.
void MountTableTest::noRequestReachesAMountThatMayBlock()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, asked);
    faulty::FileSystem daemon;
    if (!daemon.mounted())
        QSKIP(("no file system in user space here: " + daemon.why()).c_str());
    FolderTree tree;
    const QByteArray root = QByteArray::fromStdString(daemon.root());
    // Each "#" is replaced, so the two-line row gets both the root and its "/inner". The variable
    // does not hide the namespace in mounts::ReadDrives below, because a name before "::" is not
    // looked up among variables.
    const FakeMounts mounts(tree, QByteArray(table).replace('#', root) + '\n');
    const auto requests = [&] { return daemon.attributeRequests("/") + daemon.attributeRequests("/inner"); };
    // Requests may have arrived before this point, so the test looks for a rise and not for a
    // count of zero.
    const int before = requests();

    const auto drives = mounts::ReadDrives();

    QCOMPARE(requests() > before, asked);
    const bool offered =
        std::any_of(drives.begin(), drives.end(), [&](const mounts::Drive& drive) { return drive.mountPoint == root; });
    QVERIFY(offered); // the daemon's root is a folder, so it is offered whether it was looked at or not
}

// The last line for a mount point decides. In the first table that is ext4, and the three ext4
// lines give one drive; in the second it is proc, and the earlier disk is not offered.
void MountTableTest::laterMountHidesEarlier()
{
    FolderTree tree;
    tree.folder("data");
    const FakeMounts table(tree, "/dev/sda5 @/data ext4 rw 0 0\n"
                                 "proc @/data proc rw 0 0\n"
                                 "/dev/sda5 @/data ext4 rw 0 0\n"
                                 "/dev/sda5 @/data ext4 rw 0 0\n");
    QCOMPARE(MountPoints(mounts::ReadDrives(), tree), (QStringList{"/", "@/data"}));
    // Made while the first table still exists, so the later one has to be the table read; the two
    // are destroyed in reverse order.
    const FakeMounts hidden(tree, "/dev/sda5 @/data ext4 rw 0 0\n"
                                  "proc @/data proc rw 0 0\n");
    QCOMPARE(MountPoints(mounts::ReadDrives(), tree), QStringList{"/"});
}

void MountTableTest::missingTableStillOffersTheRoot()
{
    mounts::SetTableFiles("/nonexistent/mounts", "/nonexistent/labels");
    const auto drives = mounts::ReadDrives();
    // Put back before the comparisons: a failed QCOMPARE returns at once and would leave later
    // tests with the missing files.
    mounts::SetTableFiles("/proc/self/mounts", "/dev/disk/by-label");
    QCOMPARE(drives.size(), std::size_t(1));
    QCOMPARE(drives[0].mountPoint, QByteArray("/"));
}

void MountTableTest::driveHolding_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("drive");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    QTest::newRow("outside every mount") << QByteArray("/etc/x") << QByteArray("/");
    QTest::newRow("the mount point") << QByteArray("/media/a") << QByteArray("/media/a");
    QTest::newRow("inside") << QByteArray("/media/a/b/c") << QByteArray("/media/a");
    // Both "/media/a" and "/media/a/inner" hold this path; the deeper one must win.
    QTest::newRow("nested mount") << QByteArray("/media/a/inner/x") << QByteArray("/media/a/inner");
    // "/media/ab" begins with "/media/a", but the next character is "b" and not "/", so it falls
    // to the root.
    QTest::newRow("name that only starts alike") << QByteArray("/media/ab") << QByteArray("/");
}

void MountTableTest::driveHolding()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, drive);
    const std::vector<mounts::Drive> drives{{"/", {}}, {"/media/a", {}}, {"/media/a/inner", {}}};
    const mounts::Drive* holder = mounts::DriveHolding(drives, path);
    // A failure returns here, before the pointer is used below.
    QVERIFY(holder != nullptr);
    QCOMPARE(holder->mountPoint, drive);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it is included after the class.
QTEST_MAIN(MountTableTest)
#include "MountTableTest.moc"
