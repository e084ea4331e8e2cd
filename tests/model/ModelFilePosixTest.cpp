// The model file operations where POSIX makes the conditions: links, FIFOs, sockets and devices, permissions
// that hold for an unprivileged user, a file-size limit, a file system whose writes fail on purpose, and
// another process's read lease. The cases every system shares are in ModelFileTest.cpp.
#include "FaultyFileSystem.h"
#include "ModelFile.h"
#include "ModelFileTesting.h"
#include "ProcessSetup.h"
#include "RewrittenDuringWrite.h"
#include "SampleModels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using model::InspectModel;
using model::WriteDistance;

namespace modeltest {
namespace {

// Runs `body` in a forked child, which reports through its exit status: 0 when every check held, otherwise
// the code it chose, after printing why. The alarm turns a call that blocks into a failure instead of a hang.
int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return -1;
    }
    if (child == 0) {
        ::alarm(10);
        std::_Exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the child was killed by signal " << WTERMSIG(status)
                      << (WTERMSIG(status) == SIGALRM ? " (a call blocked)" : "");
        return -1;
    }
    return WEXITSTATUS(status);
}

// Inside a child, where GoogleTest's checks do not reach the parent.
int ChildCheck(bool held, int code, const char* what)
{
    if (!held)
        std::fprintf(stderr, "child: %s\n", what);
    return held ? 0 : code;
}

const NotAModelCase LinkRows[] = {
    {"LinkToATextFile",
     [](const fs::path& path, const fs::path& folder) {
         WriteAll(folder / "notes.txt", Bytes{'A', ' ', 'n', 'o', 't', 'e', ' ', 'o', 'f', ' ', 't', 'w', 'e',
                                              'n', 't', 'y', '-', 's', 'i', 'x', ' ', 'b', 'y', 't', 'e', '\n'});
         fs::create_symlink(folder / "notes.txt", path);
     }},
};
INSTANTIATE_TEST_SUITE_P(Link, SwappedFileTest, testing::ValuesIn(LinkRows), CaseName<NotAModelCase>);

TEST_F(ModelFileTest, FollowsALinkToTheFile)
{
    const auto target = Sample("model.mdl", Twelve, Word, 8192);
    const Bytes before = ReadAll(target);
    const auto link = Path("link.mdl");
    fs::create_symlink(target, link);

    EXPECT_TRUE(IsRecord(Inspect(link), 12, 0x11223344));
    ASSERT_TRUE(Write(link, -1).Succeeded());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(target), AfterWrite(before, MinusOne));
}

// --- Files that cannot be used: each is reported, and nothing on disk changes -------------------------------

const UnusableCase NotFoundRows[] = {
    {"DanglingLinkAndItsTargetIsNotCreated", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         t.path = t.Path("link.mdl");
         fs::create_symlink(t.Path("missing.mdl"), t.path);
     },
     [](UnusableFileTest& t) { EXPECT_FALSE(fs::exists(t.Path("missing.mdl"))); }},
};
INSTANTIATE_TEST_SUITE_P(NotFound, UnusableFileTest, testing::ValuesIn(NotFoundRows), CaseName<UnusableCase>);

const UnusableCase NotRegularFileRows[] = {
    {"LinkToAFolder",
     FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         t.path = t.Path("link.mdl");
         fs::create_directory_symlink(fs::temp_directory_path(), t.path);
     },
     {}},
    {"Device",
     FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         if (!fs::is_character_file("/dev/null"))
             GTEST_SKIP() << "/dev/null is not a character device here";
         t.path = "/dev/null";
     },
     {}},
    {"LinkToADevice", FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         if (!fs::is_character_file("/dev/null"))
             GTEST_SKIP() << "/dev/null is not a character device here";
         t.path = t.Path("link.mdl");
         fs::create_symlink("/dev/null", t.path);
     },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_symlink(t.path)); }},
    {"Socket", FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         t.path = t.Path("socket.mdl");
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(t.path.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, t.path.c_str());
         const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         ASSERT_GE(listener, 0);
         t.release = [listener] { ::close(listener); };
         ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
             << std::strerror(errno);
     },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_socket(t.path)); }},
};
INSTANTIATE_TEST_SUITE_P(NotRegularFile, UnusableFileTest, testing::ValuesIn(NotRegularFileRows),
                         CaseName<UnusableCase>);

// A FIFO is refused too, but in a child: a call that waited for a peer would wait for ever.
TEST_F(ModelFileTest, FifoIsRefusedAtOnceWithoutBlocking)
{
    const auto path = Path("pipe.mdl");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);

    // No other process opens the FIFO, so an open or read that waits for a peer would wait for ever; the child
    // turns that into a failure by its alarm.
    const int code = RunInChild([&] {
        const auto before = OpenDescriptorCount();
        if (const int failed = ChildCheck(IsFailure(InspectModel(path), FileFailure::NotRegularFile), 1,
                                          "InspectModel on a FIFO did not fail with NotRegularFile"))
            return failed;
        if (const int failed = ChildCheck(IsFailure(WriteDistance(path, IdentityOf(path), 5000), FileFailure::Gone), 2,
                                          "WriteDistance on a FIFO did not fail with Gone"))
            return failed;
        return ChildCheck(OpenDescriptorCount() == before, 3, "a descriptor was left open");
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_fifo(path));
}

// The code a child gives when it runs as root and cannot become an unprivileged user.
constexpr int CannotDropPrivileges = 77;

// Root may write to any file, so permission cases run in a child as the unprivileged user 65534 when the
// tests run as root.
int RunAsUnprivilegedUser(const std::function<int()>& body)
{
    return RunInChild([&] {
        if (::geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                return CannotDropPrivileges;
        }
        const auto before = OpenDescriptorCount();
        if (const int failed = body())
            return failed;
        return ChildCheck(OpenDescriptorCount() == before, 3, "a descriptor was left open");
    });
}

constexpr const char* NoUnprivilegedUser =
    "running as root and cannot switch to an unprivileged user, so permissions do not apply";

class PermissionTest : public ModelFileTest
{
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        // The folder belongs to root and may be searched by everyone; the files in it belong to root too.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    }
};

TEST_F(PermissionTest, ReadOnlyFileIsInspectedButNotWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const Bytes before = ReadAll(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const int code = RunAsUnprivilegedUser([&] {
        if (const int failed = ChildCheck(IsRecord(InspectModel(path), 12, 0x11223344), 1,
                                          "InspectModel did not read the read-only file"))
            return failed;
        return ChildCheck(IsFailure(WriteDistance(path, IdentityOf(path), 5000), FileFailure::NoPermission), 2,
                          "WriteDistance on the read-only file did not fail with NoPermission");
    });
    if (code == CannotDropPrivileges)
        GTEST_SKIP() << NoUnprivilegedUser;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(PermissionTest, UnreadableFileIsNoPermission)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const Bytes before = ReadAll(path);
    // No one may read it, so the case holds whether the child runs as another user or as the file's owner.
    fs::permissions(path, fs::perms::none);

    const int code = RunAsUnprivilegedUser([&] {
        if (const int failed = ChildCheck(IsFailure(InspectModel(path), FileFailure::NoPermission), 1,
                                          "InspectModel on an unreadable file did not fail with NoPermission"))
            return failed;
        return ChildCheck(IsFailure(WriteDistance(path, IdentityOf(path), 5000), FileFailure::NoPermission), 2,
                          "WriteDistance on an unreadable file did not fail with NoPermission");
    });
    fs::permissions(path, fs::perms::owner_read);
    if (code == CannotDropPrivileges)
        GTEST_SKIP() << NoUnprivilegedUser;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), before);
}

// A FIFO that may not be written is opened for reading alone, where an open without O_NONBLOCK would wait for
// a writer; the child's alarm turns such a wait into a failure.
TEST_F(PermissionTest, ReadOnlyFifoIsRefusedWithoutBlocking)
{
    const auto path = Path("pipe.mdl");
    ASSERT_EQ(::mkfifo(path.c_str(), 0444), 0) << std::strerror(errno);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const int code = RunAsUnprivilegedUser([&] {
        if (const int failed = ChildCheck(IsFailure(InspectModel(path), FileFailure::NotRegularFile), 1,
                                          "InspectModel on a read-only FIFO did not fail with NotRegularFile"))
            return failed;
        return ChildCheck(IsFailure(WriteDistance(path, IdentityOf(path), 5000), FileFailure::NoPermission), 2,
                          "WriteDistance on a read-only FIFO did not fail with NoPermission");
    });
    if (code == CannotDropPrivileges)
        GTEST_SKIP() << NoUnprivilegedUser;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_fifo(path));
}

// Under a file-size limit a write at or past the limit fails with EFBIG, and one that crosses it stores the
// bytes below the limit first. The limit counts offsets, not growth, so it cuts short a write into a
// full-length file too. Either way the file must end as it was.
struct LimitCase
{
    std::int64_t length;
    rlim_t limit;
};

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.length << " bytes under a limit of " << row.limit;
}

class SizeLimitTest : public ModelFileTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(SizeLimitTest, WriteCutShortByTheLimitFailsAndChangesNothing)
{
    const std::int64_t length = GetParam().length;
    const rlim_t limit = GetParam().limit;
    const auto path = Sample("model.mdl", Twelve, Word, length);
    const Bytes before = ReadAll(path);

    const int code = RunInChild([&] {
        // The child's process is set up as the program's is at start-up, which decides whether crossing the
        // limit ends the process or fails the write with EFBIG.
        SetUpProcess();
        rlimit size{};
        if (::getrlimit(RLIMIT_FSIZE, &size) != 0)
            return 10;
        size.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 11;
        const auto before = OpenDescriptorCount();
        if (const int failed = ChildCheck(IsFailure(WriteDistance(path, IdentityOf(path), 5000), FileFailure::IoError),
                                          1, "WriteDistance past the size limit did not fail with IoError"))
            return failed;
        return ChildCheck(OpenDescriptorCount() == before, 3, "a descriptor was left open");
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), before);
}

INSTANTIATE_TEST_SUITE_P(Limits, SizeLimitTest,
                         testing::Values(LimitCase{4262, 4000}, LimitCase{4262, 4100}, LimitCase{4262, 4264},
                                         LimitCase{4262, 4265}, LimitCase{4262, 4267}, LimitCase{4266, 4265},
                                         LimitCase{8192, 4264}, LimitCase{8192, 4265}, LimitCase{8192, 4267}),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return "Length" + std::to_string(info.param.length) + "Limit" +
                                    std::to_string(info.param.limit);
                         });

// --- A write that fails partway or whose flush fails leaves the Distance and the length as they were -------
// The file lives on a file system in user space whose writes and flushes fail as each case scripts them,
// so the real WriteDistance meets a real short write or a real failing fdatasync.

struct FaultCase
{
    const char* name;
    std::int64_t length;
    std::vector<faulty::WriteStep> writes;
    std::vector<int> flushes;
    bool restored; // false where the file system refuses the repair as well
};

void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

// A file system in user space of the test's own, its files added by the test.
class OnFaultyFileSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!fileSystem_.mounted())
            GTEST_SKIP() << "no file system in user space here, so the write faults cannot be made: "
                         << fileSystem_.why();
    }

    fs::path Add(const char* name, const Bytes& bytes)
    {
        fileSystem_.addFile(name, bytes);
        return fs::path(fileSystem_.root()) / name;
    }

    faulty::FileSystem fileSystem_;
};

class FaultyFileSystemTest : public OnFaultyFileSystem, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultyFileSystemTest, FailedWriteLeavesTheFileAsItWas)
{
    const auto& row = GetParam();
    Bytes before = samples::SampleBytes(12, 0x11223344, row.length);
    const auto path = Add("model.mdl", before);
    fileSystem_.scriptWrites("model.mdl", row.writes);
    fileSystem_.scriptFlushes("model.mdl", row.flushes);

    EXPECT_TRUE(IsFailure(Write(path, -2), FileFailure::IoError));

    const Bytes after = fileSystem_.bytes("model.mdl");
    if (row.restored) {
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after, before);
    } else {
        // Nothing could undo the write; the caller was told it failed all the same.
        EXPECT_EQ(after, AfterWrite(before, {0xFE, 0xFF, 0xFF, 0xFF}));
    }
}

using Step = faulty::WriteStep;
constexpr Step Works{};
Step Stores(std::size_t bytes)
{
    return Step{bytes, 0};
}
Step Fails(int error)
{
    return Step{0, error};
}

const FaultCase FaultRows[] = {
    {"TwoBytesThenNoSpace", 8192, {Stores(2), Fails(ENOSPC)}, {}, true},
    {"OneByteThenDeviceError", 8192, {Stores(1), Fails(EIO)}, {}, true},
    {"ThreeBytesThenNoSpace", 4268, {Stores(3), Fails(ENOSPC)}, {}, true},
    {"NothingStoredNoSpace", 8192, {Fails(ENOSPC)}, {}, true},
    {"ShortFileTwoBytesThenNoSpace", 4262, {Stores(2), Fails(ENOSPC)}, {}, true},
    {"FileEndingInsideTheDistanceOneByteThenNoSpace", 4266, {Stores(1), Fails(ENOSPC)}, {}, true},
    {"FileEndingInsideTheDistanceThreeBytesThenNoSpace", 4266, {Stores(3), Fails(ENOSPC)}, {}, true},
    {"FlushFails", 8192, {}, {EIO}, true},
    {"FlushFailsOnShortFile", 4262, {}, {EIO}, true},
    {"FlushFailsOnFileEndingInsideTheDistance", 4265, {}, {EIO}, true},
    {"FlushFailsAndSoDoesTheRepairsFlush", 8192, {}, {EIO, EIO}, true},
    {"FlushFailsAndTheRepairIsRefused", 8192, {Works, Fails(EIO), Fails(EIO)}, {EIO}, false},
};
INSTANTIATE_TEST_SUITE_P(Faults, FaultyFileSystemTest, testing::ValuesIn(FaultRows),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The same file system without faults, so that the cases above fail for the faults and nothing else.
TEST_F(FaultyFileSystemTest, WriteWithoutFaultsSucceeds)
{
    for (const std::int64_t length : {std::int64_t(8192), std::int64_t(4262)}) {
        const Bytes before = samples::SampleBytes(12, 0x11223344, length);
        const auto path = Add("model.mdl", before);
        ASSERT_TRUE(Write(path, -2).Succeeded()) << length;
        EXPECT_EQ(fileSystem_.bytes("model.mdl"), AfterWrite(before, {0xFE, 0xFF, 0xFF, 0xFF})) << length;
        EXPECT_TRUE(IsRecord(Inspect(path), 12, -2)) << length;
    }
}

// --- Another program rewrites the file between the marker's check and the write -------------------------
// The file system hands the write request a file that another program has just rewritten, the gap that no
// system call closes. The write must not be reported as done, and what it added is taken back only where
// that loses none of the other program's bytes. The cases are in RewrittenDuringWrite.cpp.

class RewrittenDuringWriteTest : public OnFaultyFileSystem, public testing::WithParamInterface<RewriteCase>
{
};

TEST_P(RewrittenDuringWriteTest, IsReportedAndTakenBackWhereThatLosesNothing)
{
    const auto& row = GetParam();
    const Bytes model = samples::SampleBytes(12, 0x11223344, row.length);
    const auto path = Add("model.mdl", model);
    const Bytes rewritten = row.into(model);
    fileSystem_.scriptWrites("model.mdl", {faulty::WriteStep{SIZE_MAX, 0, rewritten}});

    EXPECT_TRUE(IsFailure(Write(path, -2), FileFailure::ChangedWhileWritten));

    const Bytes after = fileSystem_.bytes("model.mdl");
    const Bytes expected = row.after(rewritten);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, RewrittenDuringWriteTest, testing::ValuesIn(RewriteRows()),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

// --- A folder mounted over the inspected file and then unmounted lazily -----------------------------------

TEST_F(ModelFileTest, FileUncoveredByALazyUnmountIsNotWritten)
{
    const auto mountPoint = Path("mnt");
    fs::create_directory(mountPoint);
    const auto hidden = mountPoint / "a.mdl";
    WriteAll(hidden, samples::SampleBytes(12, 1, 8192));
    const Bytes hiddenBefore = ReadAll(hidden);
    {
        faulty::FileSystem mounted(mountPoint.string());
        if (!mounted.mounted())
            GTEST_SKIP() << "no file system in user space here, so no folder can be mounted: " << mounted.why();
        mounted.addFile("a.mdl", samples::SampleBytes(12, 2, 8192));
        ASSERT_TRUE(IsRecord(Inspect(hidden), 12, 2));
        const model::FileIdentity inspected = IdentityOf(hidden);
        const std::string failed = mounted.detach();
        if (!failed.empty())
            GTEST_SKIP() << failed;

        EXPECT_TRUE(IsFailure(Write(hidden, inspected, 5000), FileFailure::Replaced));
    }
    EXPECT_EQ(ReadAll(hidden), hiddenBefore);
}

// --- An inspection only reads ----------------------------------------------------------------------------

// Another process that holds a read lease on a file: the kernel breaks such a lease, with a signal to its
// holder, as soon as anyone opens the file for writing.
class LeaseHolder
{
public:
    explicit LeaseHolder(const fs::path& path)
    {
        if (::pipe(toHolder_) != 0 || ::pipe(fromHolder_) != 0) {
            why_ = "no pipes";
            return;
        }
        std::fflush(nullptr);
        holder_ = ::fork();
        if (holder_ == 0)
            std::_Exit(Hold(path));
        ::close(toHolder_[0]);
        ::close(fromHolder_[1]);
        char ready = 0;
        if (::read(fromHolder_[0], &ready, 1) != 1 || ready != 'r')
            why_ = "the file system refuses leases here";
    }

    ~LeaseHolder()
    {
        ::close(toHolder_[1]);
        ::close(fromHolder_[0]);
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
    }

    const std::string& why() const { return why_; }

    // Whether the lease was broken since it was taken; ends the holder.
    bool Broken()
    {
        const char ask = '?';
        char answer = 0;
        if (::write(toHolder_[1], &ask, 1) != 1 || ::read(fromHolder_[0], &answer, 1) != 1)
            ADD_FAILURE() << "the lease holder did not answer";
        return answer != 'h';
    }

private:
    static inline volatile std::sig_atomic_t breakSignalled = 0;

    int Hold(const fs::path& path)
    {
        ::close(toHolder_[1]);
        ::close(fromHolder_[0]);
        ::alarm(20);
        std::signal(SIGIO, [](int) { breakSignalled = 1; });
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const char ready = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 'r' : 'n';
        if (::write(fromHolder_[1], &ready, 1) != 1 || ready != 'r')
            return 1;
        char ask = 0;
        if (::read(toHolder_[0], &ask, 1) != 1)
            return 1;
        const char answer = !breakSignalled && ::fcntl(fd, F_GETLEASE) == F_RDLCK ? 'h' : 'b';
        return ::write(fromHolder_[1], &answer, 1) == 1 ? 0 : 1;
    }

    int toHolder_[2] = {-1, -1};
    int fromHolder_[2] = {-1, -1};
    pid_t holder_ = -1;
    std::string why_;
};

TEST_F(ModelFileTest, InspectionLeavesAnotherProgramsReadLeaseUnbroken)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    {
        LeaseHolder holder(path);
        if (!holder.why().empty())
            GTEST_SKIP() << holder.why();
        EXPECT_TRUE(IsRecord(Inspect(path), 12, 0x11223344));
        EXPECT_FALSE(holder.Broken()) << "InspectModel opened the file for writing";
    }
    // The holder tells a broken lease: an open for writing breaks it.
    LeaseHolder holder(path);
    ASSERT_EQ(holder.why(), "");
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(holder.Broken());
}

} // namespace
} // namespace modeltest
