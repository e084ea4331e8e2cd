// The test file system's stalls and delays, through the real system calls that reach it: a held request
// waits until it is released and is then answered as usual, and nothing else waits with it. The same again
// through its control file, and through the helper that serves it from a process of its own.
#include "FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using faulty::Bytes;
using faulty::Call;

// Long enough for a loaded machine; a held request is never let go by time, only by a release.
constexpr auto Patience = 20s;

bool WaitUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// What one system call on the file system gives: the bytes read, the names listed, or "failed: errno".
using Outcome = std::string;

const Bytes ModelBytes = {'T', 'A', 'V', 'O', 1, 2, 3, 4, 5, 6, 7, 8};
const Outcome ModelText(ModelBytes.begin(), ModelBytes.end());

// Releases every stall as a test ends, even one that failed while a call was held, so that the call's thread
// ends. Made after the calls it lets go, so that it goes before them.
class ReleaseAtEnd
{
public:
    explicit ReleaseAtEnd(faulty::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
    ~ReleaseAtEnd() { fileSystem_.releaseAll(); }
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

private:
    faulty::FileSystem& fileSystem_;
};

Outcome Failed()
{
    return "failed: " + std::to_string(errno);
}

Outcome ReadFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return Failed();
    char buffer[64];
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    const Outcome outcome = count < 0 ? Failed() : Outcome(buffer, static_cast<std::size_t>(count));
    ::close(descriptor);
    return outcome;
}

Outcome StatFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 ? std::to_string(status.st_size) : Failed();
}

Outcome ListFolder(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return Failed();
    std::set<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        names.insert(entry->d_name);
    ::closedir(folder);
    Outcome outcome;
    for (const std::string& name : names)
        outcome += name + " ";
    return outcome;
}

Outcome WriteFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY);
    if (descriptor < 0)
        return Failed();
    const Outcome outcome = ::pwrite(descriptor, "X", 1, 0) == 1 ? "written" : Failed();
    ::close(descriptor);
    return outcome;
}

Outcome FlushFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY);
    if (descriptor < 0)
        return Failed();
    const Outcome outcome = ::fsync(descriptor) == 0 ? "flushed" : Failed();
    ::close(descriptor);
    return outcome;
}

Bytes Written(Bytes bytes)
{
    bytes[0] = 'X';
    return bytes;
}

struct StallCase
{
    const char* name;
    Call call;
    const char* stalled;                                // the stall's path
    std::function<Outcome(const std::string&)> request; // the call it holds, given the mount point
    Outcome answer;                                     // what that call gives once released
    std::function<Outcome(const std::string&)> unheld;  // a call at the same time that it does not hold
    Outcome unheldAnswer;
};

std::string In(const std::string& root, const char* name)
{
    return root + "/" + name;
}

const StallCase StallCases[] = {
    {"ReadOfAFile", Call::Read, "/a.mdl", [](auto root) { return ReadFile(In(root, "a.mdl")); }, ModelText,
     [](auto root) { return ReadFile(In(root, "sub/b.mdl")); }, "deep"},
    {"ReadLeavesItsStat", Call::Read, "/a.mdl", [](auto root) { return ReadFile(In(root, "a.mdl")); }, ModelText,
     [](auto root) { return StatFile(In(root, "a.mdl")); }, "12"},
    {"StatOfAFile", Call::Stat, "/a.mdl", [](auto root) { return StatFile(In(root, "a.mdl")); }, "12",
     [](auto root) { return StatFile(In(root, "sub")); }, "0"},
    // Opening a file looks its name up, which asks for its attributes.
    {"StatHoldsAnOpen", Call::Stat, "/sub/b.mdl", [](auto root) { return ReadFile(In(root, "sub/b.mdl")); }, "deep",
     [](auto root) { return ListFolder(In(root, "sub")); }, ". .. b.mdl "},
    {"ReadOfAFolder", Call::Folder, "/sub", [](auto root) { return ListFolder(In(root, "sub")); }, ". .. b.mdl ",
     [](auto root) { return ListFolder(root); }, ". .. a.mdl sub "},
    {"ReadOfTheRoot", Call::Folder, "/", [](auto root) { return ListFolder(root); }, ". .. a.mdl sub ",
     [](auto root) { return ReadFile(In(root, "a.mdl")); }, ModelText},
    {"Write", Call::Write, "/a.mdl", [](auto root) { return WriteFile(In(root, "a.mdl")); }, "written",
     [](auto root) { return ReadFile(In(root, "sub/b.mdl")); }, "deep"},
    {"Flush", Call::Flush, "/a.mdl", [](auto root) { return FlushFile(In(root, "a.mdl")); }, "flushed",
     [](auto root) { return WriteFile(In(root, "sub/b.mdl")); }, "written"},
    // The root itself: a stat of the mount point, as a drive's or a share's is asked for.
    {"TheRoot", Call::Any, "/", [](auto root) { return StatFile(root); }, "0",
     [](auto root) { return StatFile(In(root, "sub")); }, "0"},
    // A hung daemon: everything waits, but the control file.
    {"Everything", Call::Any, "*", [](auto root) { return ReadFile(In(root, "sub/b.mdl")); }, "deep",
     [](auto root) { return ReadFile(In(root, faulty::ControlFile)); }, "any * 1\n"},
};

class StallTest : public testing::TestWithParam<StallCase>
{
protected:
    void SetUp() override
    {
        if (!fileSystem_.mounted())
            GTEST_SKIP() << "no file system in user space here: " << fileSystem_.why();
        fileSystem_.addFile("a.mdl", ModelBytes);
        fileSystem_.addFile("sub/b.mdl", {'d', 'e', 'e', 'p'});
        // Seen once, as the program sees the names of a folder it shows: the kernel then looks each up again
        // without locking its folder, so that a lookup held in a folder leaves the other names there.
        for (const char* name : {"a.mdl", "sub", "sub/b.mdl"})
            StatFile(fileSystem_.root() + "/" + name);
    }

    faulty::FileSystem fileSystem_;
};

TEST_P(StallTest, HoldsItsRequestUntilReleasedAndNothingElse)
{
    const StallCase& row = GetParam();
    const std::string root = fileSystem_.root();
    fileSystem_.stall(row.call, row.stalled);
    auto held = std::async(std::launch::async, row.request, root);
    const ReleaseAtEnd releaseAtEnd(fileSystem_);

    ASSERT_TRUE(WaitUntil([&] { return fileSystem_.held(row.call, row.stalled) == 1; }));
    EXPECT_EQ(row.unheld(root), row.unheldAnswer);
    EXPECT_EQ(held.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(fileSystem_.held(row.call, row.stalled), 1);

    fileSystem_.release(row.call, row.stalled);
    EXPECT_EQ(held.get(), row.answer);
    EXPECT_EQ(fileSystem_.held(row.call, row.stalled), 0);
    EXPECT_EQ(row.request(root), row.answer); // and the next is answered at once
}

INSTANTIATE_TEST_SUITE_P(Calls, StallTest, testing::ValuesIn(StallCases),
                         [](const testing::TestParamInfo<StallCase>& info) { return info.param.name; });

class StallingFileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!fileSystem_.mounted())
            GTEST_SKIP() << "no file system in user space here: " << fileSystem_.why();
        fileSystem_.addFile("a.mdl", ModelBytes);
    }

    std::string a() const { return fileSystem_.root() + "/a.mdl"; }
    std::string control() const { return fileSystem_.root() + "/" + faulty::ControlFile; }

    faulty::FileSystem fileSystem_;
};

TEST_F(StallingFileSystemTest, DelayedRequestIsAnsweredAfterItsDelay)
{
    fileSystem_.delay(Call::Read, "/a.mdl", 300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadFile(a()), ModelText);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST_F(StallingFileSystemTest, ReleaseEndsADelayAtOnce)
{
    fileSystem_.delay(Call::Read, "/a.mdl", 1h);
    auto held = std::async(std::launch::async, ReadFile, a());
    const ReleaseAtEnd releaseAtEnd(fileSystem_);
    ASSERT_TRUE(WaitUntil([&] { return fileSystem_.held(Call::Read, "/a.mdl") == 1; }));
    fileSystem_.releaseAll();
    EXPECT_EQ(held.get().size(), ModelBytes.size());
}

TEST_F(StallingFileSystemTest, HeldWriteStoresItsBytesOnlyOnceReleased)
{
    fileSystem_.stall(Call::Write, "/a.mdl");
    auto held = std::async(std::launch::async, WriteFile, a());
    const ReleaseAtEnd releaseAtEnd(fileSystem_);
    ASSERT_TRUE(WaitUntil([&] { return fileSystem_.held(Call::Write, "/a.mdl") == 1; }));
    EXPECT_EQ(fileSystem_.bytes("a.mdl"), ModelBytes);
    fileSystem_.release(Call::Write, "/a.mdl");
    EXPECT_EQ(held.get(), "written");
    EXPECT_EQ(fileSystem_.bytes("a.mdl"), Written(ModelBytes));
}

TEST_F(StallingFileSystemTest, GoingReleasesWhatItHolds)
{
    auto fileSystem = std::make_unique<faulty::FileSystem>();
    ASSERT_TRUE(fileSystem->mounted()) << fileSystem->why();
    fileSystem->addFile("a.mdl", ModelBytes);
    fileSystem->stall(Call::Read, "/a.mdl");
    auto held = std::async(std::launch::async, ReadFile, fileSystem->root() + "/a.mdl");
    ASSERT_TRUE(WaitUntil([&] { return fileSystem->held(Call::Read, "/a.mdl") == 1; }));
    fileSystem.reset();
    EXPECT_EQ(held.get().size(), ModelBytes.size());
}

TEST_F(StallingFileSystemTest, ControlFileStallsListsAndReleases)
{
    std::ofstream(control()) << "stall read /a.mdl\ndelay stat * 10\n";
    auto held = std::async(std::launch::async, ReadFile, a());
    const ReleaseAtEnd releaseAtEnd(fileSystem_);
    ASSERT_TRUE(WaitUntil([&] { return fileSystem_.held(Call::Read, "/a.mdl") == 1; }));
    EXPECT_EQ(ReadFile(control()), "read /a.mdl 1\nstat * 0\n");

    std::ofstream(control()) << "release read /a.mdl\n";
    EXPECT_EQ(held.get().size(), ModelBytes.size());
    EXPECT_EQ(ReadFile(control()), "stat * 0\n");
    std::ofstream(control()) << "release\n";
    EXPECT_EQ(ReadFile(control()), "");
}

TEST_F(StallingFileSystemTest, ControlFileRefusesWhatIsNoCommand)
{
    for (const char* command : {"stall\n", "stall open /a.mdl\n", "delay read /a.mdl\n", "delay read /a.mdl -1\n",
                                "hold read /a.mdl\n", "release read\n"}) {
        const int descriptor = ::open(control().c_str(), O_WRONLY);
        ASSERT_GE(descriptor, 0);
        const ssize_t written = ::write(descriptor, command, std::strlen(command));
        EXPECT_EQ(written, -1) << command;
        EXPECT_EQ(errno, EINVAL) << command;
        ::close(descriptor);
    }
    EXPECT_EQ(ReadFile(control()), "");
}

TEST_F(StallingFileSystemTest, ControlFileIsListedNowhere)
{
    EXPECT_EQ(ListFolder(fileSystem_.root()), ". .. a.mdl ");
}

// The helper, as a test of a child program starts it: a copy of a folder, stalled through the control file,
// ended by SIGTERM, which answers what it held and takes the mount away.
class StallingFsProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "/dev/fuse cannot be opened";
        char pattern[] = "/tmp/vespran-stalling-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        ASSERT_EQ(::mkdir((base_ + "/source").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((base_ + "/source/sub").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((base_ + "/mount").c_str(), 0700), 0);
        std::ofstream(base_ + "/source/a.mdl", std::ios::binary)
            .write(reinterpret_cast<const char*>(ModelBytes.data()), ModelBytes.size());
        std::ofstream(base_ + "/source/sub/b.mdl") << "deep";
    }

    void TearDown() override
    {
        if (base_.empty())
            return;
        std::remove((base_ + "/source/sub/b.mdl").c_str());
        std::remove((base_ + "/source/a.mdl").c_str());
        ::rmdir((base_ + "/source/sub").c_str());
        ::rmdir((base_ + "/source").c_str());
        ::rmdir((base_ + "/mount").c_str());
        ::rmdir(base_.c_str());
    }

    std::string base_;
};

bool IsFuse(const std::string& path)
{
    struct statfs status
    {
    };
    return ::statfs(path.c_str(), &status) == 0 && status.f_type == 0x65735546; // FUSE_SUPER_MAGIC
}

TEST_F(StallingFsProgramTest, ServesACopyStallsThroughItsControlFileAndEndsOnSigterm)
{
    const std::string mount = base_ + "/mount";
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    std::fflush(nullptr);
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::execl(STALLING_FS, STALLING_FS, mount.c_str(), (base_ + "/source").c_str(), nullptr);
        std::_Exit(127);
    }
    ::close(output[1]);
    char said[64] = {};
    const ssize_t count = ::read(output[0], said, sizeof said - 1);
    ::close(output[0]);
    ASSERT_EQ(std::string(said, count > 0 ? static_cast<std::size_t>(count) : 0), "mounted\n");

    EXPECT_EQ(ReadFile(mount + "/a.mdl"), ModelText);
    EXPECT_EQ(ReadFile(mount + "/sub/b.mdl"), "deep");
    std::ofstream(mount + "/" + faulty::ControlFile) << "stall read /sub/b.mdl\n";
    auto held = std::async(std::launch::async, ReadFile, mount + "/sub/b.mdl");
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(mount + "/" + faulty::ControlFile) == "read /sub/b.mdl 1\n"; }));
    EXPECT_EQ(held.wait_for(50ms), std::future_status::timeout);

    ::kill(helper, SIGTERM);
    EXPECT_EQ(held.get(), "deep");
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(IsFuse(mount));
    EXPECT_EQ(ListFolder(mount), ". .. ");
}

} // namespace
