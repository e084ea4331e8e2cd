#include "ModelFile.h"
#include "FaultyFileSystem.h"
#include "ProcessSetup.h"
#include "SampleModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <system_error>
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

namespace fs = std::filesystem;
using model::FileFailure;
using model::InspectModel;
using model::ModelRecord;
using model::WriteDistance;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Field = std::array<std::uint8_t, 4>;

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Marker = model::MarkerOffset;
constexpr std::int64_t Distance = model::DistanceOffset;

const char* NameOf(FileFailure failure)
{
    switch (failure) {
    case FileFailure::NotFound:
        return "NotFound";
    case FileFailure::NotRegularFile:
        return "NotRegularFile";
    case FileFailure::NoPermission:
        return "NoPermission";
    case FileFailure::IoError:
        return "IoError";
    case FileFailure::NotTavo:
        return "NotTavo";
    }
    return "?";
}

std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of every file in `folder`, by path; a link is read through.
std::map<fs::path, Bytes> FolderBytes(const fs::path& folder)
{
    std::map<fs::path, Bytes> bytes;
    for (const auto& entry : fs::directory_iterator(folder))
        bytes[entry.path()] = ReadAll(entry.path());
    return bytes;
}

void WriteAll(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

// Puts `field` at `offset` as far as the file reaches.
void Patch(Bytes& bytes, std::int64_t offset, const Field& field)
{
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (static_cast<std::size_t>(offset) + i < bytes.size())
            bytes[static_cast<std::size_t>(offset) + i] = field[i];
    }
}

// The file expected after a write: its old bytes, a zero-filled gap when it was shorter than the Distance,
// and the Distance's bytes.
Bytes AfterWrite(Bytes before, const Field& distance)
{
    if (before.size() < static_cast<std::size_t>(model::RecordEnd))
        before.resize(static_cast<std::size_t>(model::RecordEnd), 0);
    Patch(before, Distance, distance);
    return before;
}

// Every call goes through these two, so each one is checked for leaving no descriptor open, on success and
// on failure alike.
model::InspectResult Inspect(const fs::path& path)
{
    const auto before = OpenDescriptorCount();
    auto result = InspectModel(path.string());
    EXPECT_EQ(OpenDescriptorCount(), before) << "InspectModel left a descriptor open on " << path;
    return result;
}

model::WriteResult Write(const fs::path& path, std::int32_t distance)
{
    const auto before = OpenDescriptorCount();
    auto result = WriteDistance(path.string(), distance);
    EXPECT_EQ(OpenDescriptorCount(), before) << "WriteDistance left a descriptor open on " << path;
    return result;
}

testing::AssertionResult IsFailure(const model::InspectResult& result, FileFailure expected)
{
    if (const auto* record = std::get_if<ModelRecord>(&result))
        return testing::AssertionFailure() << "gave a record (Marker " << record->Marker << ", Distance "
                                           << record->Distance << ") instead of " << NameOf(expected);
    if (std::get<FileFailure>(result) != expected)
        return testing::AssertionFailure()
               << "failed with " << NameOf(std::get<FileFailure>(result)) << " instead of " << NameOf(expected);
    return testing::AssertionSuccess();
}

testing::AssertionResult IsFailure(const model::WriteResult& result, FileFailure expected)
{
    if (result.Succeeded())
        return testing::AssertionFailure() << "reported success instead of " << NameOf(expected);
    if (*result.failure != expected)
        return testing::AssertionFailure()
               << "failed with " << NameOf(*result.failure) << " instead of " << NameOf(expected);
    return testing::AssertionSuccess();
}

testing::AssertionResult IsRecord(const model::InspectResult& result, std::int32_t marker, std::int32_t distance)
{
    if (const auto* failure = std::get_if<FileFailure>(&result))
        return testing::AssertionFailure() << "failed with " << NameOf(*failure);
    const auto& record = std::get<ModelRecord>(result);
    if (record.Marker != marker || record.Distance != distance)
        return testing::AssertionFailure() << "gave Marker " << record.Marker << ", Distance " << record.Distance
                                           << " instead of " << marker << ", " << distance;
    return testing::AssertionSuccess();
}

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

class ModelFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vespran-model-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Path(const char* name) const { return folder_ / name; }

    // A sample file with the given marker and Distance fields, as far as `length` reaches into them.
    fs::path Sample(const char* name, const Field& marker, const Field& distance, std::int64_t length)
    {
        Bytes bytes = samples::SampleBytes(0, 0, length);
        Patch(bytes, Marker, marker);
        Patch(bytes, Distance, distance);
        WriteAll(Path(name), bytes);
        return Path(name);
    }

    fs::path folder_;
};

// --- Reading the record -------------------------------------------------------------------------------------

struct InspectCase
{
    const char* name;
    std::int64_t length;
    Field markerBytes;
    Field distanceBytes;
    std::int32_t marker;
    std::int32_t distance;
    bool accepted;
};

void PrintTo(const InspectCase& row, std::ostream* out)
{
    *out << row.name;
}

class InspectModelTest : public ModelFileTest, public testing::WithParamInterface<InspectCase>
{
};

TEST_P(InspectModelTest, ReadsBothFieldsAndChangesNothing)
{
    const auto& row = GetParam();
    const auto path = Sample("model.mdl", row.markerBytes, row.distanceBytes, row.length);
    const Bytes before = ReadAll(path);

    const auto result = Inspect(path);

    ASSERT_TRUE(IsRecord(result, row.marker, row.distance));
    EXPECT_EQ(model::IsAccepted(std::get<ModelRecord>(result)), row.accepted);
    EXPECT_EQ(ReadAll(path), before);
}

constexpr Field Twelve = {0x0C, 0x00, 0x00, 0x00};
constexpr Field Word = {0x44, 0x33, 0x22, 0x11}; // 0x11223344
constexpr Field MinusOne = {0xFF, 0xFF, 0xFF, 0xFF};

const InspectCase InspectRows[] = {
    {"Marker12Accepted", 8192, Twelve, {0x88, 0x13, 0x00, 0x00}, 12, 5000, true},
    {"MarkerBytesReversedNotAccepted",
     8192,
     {0x00, 0x00, 0x00, 0x0C},
     {0x88, 0x13, 0x00, 0x00},
     201326592,
     5000,
     false},
    {"MarkerMinus12NotAccepted", 8192, {0xF4, 0xFF, 0xFF, 0xFF}, Word, -12, 0x11223344, false},
    {"Marker13StillGivesDistance", 8192, {0x0D, 0x00, 0x00, 0x00}, Word, 13, 0x11223344, false},
    {"DistanceMinusOne", 8192, Twelve, MinusOne, 12, -1, true},
    {"DistanceMinimum", 8192, Twelve, {0x00, 0x00, 0x00, 0x80}, 12, Min, true},
    {"DistanceMaximum", 8192, Twelve, {0xFF, 0xFF, 0xFF, 0x7F}, 12, Max, true},
    {"Exactly4268DistanceIsLastFourBytes", 4268, Twelve, {0x01, 0x02, 0x03, 0x04}, 12, 0x04030201, true},
    {"EmptyFile", 0, Twelve, Word, 0, 0, false},
    {"EndsBeforeMarker", 4000, Twelve, Word, 0, 0, false},
    {"EndsAtMarker4256", 4256, Twelve, Word, 0, 0, false},
    {"EndsInsideMarker4257", 4257, {0x0C, 0x56, 0x34, 0x12}, Word, 12, 0, true},
    {"EndsInsideMarker4258", 4258, {0x0C, 0x56, 0x34, 0x12}, Word, 0x560C, 0, false},
    {"EndsInsideMarker4259", 4259, {0x0C, 0x56, 0x34, 0x12}, Word, 0x34560C, 0, false},
    {"EndsAfterMarker4260", 4260, Twelve, Word, 12, 0, true},
    {"EndsBetweenFields4262", 4262, Twelve, Word, 12, 0, true},
    {"EndsAtDistance4264", 4264, Twelve, Word, 12, 0, true},
    {"EndsInsideDistance4265", 4265, Twelve, Word, 12, 0x44, true},
    {"EndsInsideDistance4266", 4266, Twelve, MinusOne, 12, 0xFFFF, true},
    {"EndsInsideDistance4267", 4267, Twelve, Word, 12, 0x223344, true},
};
INSTANTIATE_TEST_SUITE_P(Files, InspectModelTest, testing::ValuesIn(InspectRows),
                         [](const testing::TestParamInfo<InspectCase>& info) { return info.param.name; });

// --- Writing the Distance -----------------------------------------------------------------------------------

struct WriteCase
{
    const char* name;
    std::int64_t length;
    std::int32_t distance;
    Field written;
    std::int32_t markerAfter; // what an inspection finds afterwards
};

void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << row.name;
}

class WriteDistanceTest : public ModelFileTest, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(WriteDistanceTest, WritesOnlyTheFourDistanceBytes)
{
    const auto& row = GetParam();
    const auto path = Sample("model.mdl", Twelve, Word, row.length);
    const Bytes before = ReadAll(path);

    ASSERT_TRUE(Write(path, row.distance).Succeeded());

    EXPECT_EQ(ReadAll(path), AfterWrite(before, row.written));
    EXPECT_TRUE(IsRecord(Inspect(path), row.markerAfter, row.distance));
}

const WriteCase WriteRows[] = {
    {"MinusOne", 8192, -1, MinusOne, 12},
    {"Twelve", 8192, 12, Twelve, 12},
    {"Zero", 8192, 0, {0x00, 0x00, 0x00, 0x00}, 12},
    {"Minimum", 8192, Min, {0x00, 0x00, 0x00, 0x80}, 12},
    {"Maximum", 8192, Max, {0xFF, 0xFF, 0xFF, 0x7F}, 12},
    {"LeastSignificantFirst", 8192, 0x01020304, {0x04, 0x03, 0x02, 0x01}, 12},
    {"Exactly4268KeepsLength", 4268, 5000, {0x88, 0x13, 0x00, 0x00}, 12},
    {"LongerFileKeepsLength", 4269, -250, {0x06, 0xFF, 0xFF, 0xFF}, 12},
    {"EndsInsideDistanceGrows4266", 4266, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsAtDistanceGrows4264", 4264, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsBetweenFieldsGrows4262", 4262, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsAfterMarkerGrows4260", 4260, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsInsideMarkerGrows4258", 4258, 7, {0x07, 0x00, 0x00, 0x00}, 12},
};
INSTANTIATE_TEST_SUITE_P(Files, WriteDistanceTest, testing::ValuesIn(WriteRows),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(ModelFileTest, EachCallOpensTheFileAfresh)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    ASSERT_TRUE(IsRecord(Inspect(path), 12, 0x11223344));

    // Another program replaces the file between two calls; nothing of the first file may linger.
    const auto other = Sample("other.mdl", Twelve, MinusOne, 4268);
    fs::rename(other, path);
    EXPECT_TRUE(IsRecord(Inspect(path), 12, -1));
    ASSERT_TRUE(Write(path, 5000).Succeeded());
    EXPECT_TRUE(IsRecord(Inspect(path), 12, 5000));
    EXPECT_EQ(fs::file_size(path), 4268u);
}

// --- Writing only into a model: what stands at the path when SEND comes is written only if it carries the
// kind marker, whatever was inspected there before ---------------------------------------------------------

struct NotAModelCase
{
    const char* name;
    std::function<void(const fs::path& path, const fs::path& folder)> put; // puts the file at `path`
};

void PrintTo(const NotAModelCase& row, std::ostream* out)
{
    *out << row.name;
}

class NotAModelTest : public ModelFileTest, public testing::WithParamInterface<NotAModelCase>
{
};

TEST_P(NotAModelTest, NothingIsWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    ASSERT_TRUE(IsRecord(Inspect(path), 12, 0x11223344));
    fs::remove(path);
    GetParam().put(path, folder_);
    const auto before = FolderBytes(folder_);

    EXPECT_TRUE(IsFailure(Write(path, 5000), FileFailure::NotTavo));

    EXPECT_EQ(FolderBytes(folder_), before);
}

Bytes FullLength(const Field& marker)
{
    Bytes bytes = samples::SampleBytes(0, 0, 8192);
    Patch(bytes, Marker, marker);
    return bytes;
}

const NotAModelCase NotAModelRows[] = {
    {"LinkToATextFile",
     [](const fs::path& path, const fs::path& folder) {
         WriteAll(folder / "notes.txt", Bytes{'A', ' ', 'n', 'o', 't', 'e', ' ', 'o', 'f', ' ', 't', 'w', 'e',
                                              'n', 't', 'y', '-', 's', 'i', 'x', ' ', 'b', 'y', 't', 'e', '\n'});
         fs::create_symlink(folder / "notes.txt", path);
     }},
    {"FullLengthFileOfAnotherKind", [](const fs::path& path, const fs::path&) { WriteAll(path, FullLength(Word)); }},
    {"MarkerBytesReversed",
     [](const fs::path& path, const fs::path&) {
         WriteAll(path, FullLength({0x00, 0x00, 0x00, 0x0C}));
     }},
    {"ShortFileWithoutTheMarker",
     [](const fs::path& path, const fs::path&) { WriteAll(path, samples::SampleBytes(12, 5000, 4000)); }},
    {"EndsWhereTheMarkerBegins",
     [](const fs::path& path, const fs::path&) { WriteAll(path, samples::SampleBytes(12, 5000, 4256)); }},
    {"EmptyFile", [](const fs::path& path, const fs::path&) { WriteAll(path, Bytes{}); }},
};
INSTANTIATE_TEST_SUITE_P(Swapped, NotAModelTest, testing::ValuesIn(NotAModelRows),
                         [](const testing::TestParamInfo<NotAModelCase>& info) { return info.param.name; });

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

class UnusableFileTest;

struct UnusableCase
{
    const char* name;
    FileFailure failure;
    // Makes what stands at the path in the test's folder and sets the path both calls are given.
    std::function<void(UnusableFileTest& test)> make;
    // Checks what must still be as it was after both calls; empty when the case leaves nothing to check.
    std::function<void(UnusableFileTest& test)> unchanged;
};

void PrintTo(const UnusableCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnusableFileTest : public ModelFileTest, public testing::WithParamInterface<UnusableCase>
{
public:
    using ModelFileTest::Path;
    using ModelFileTest::Sample;
    const fs::path& folder() const { return folder_; }

    fs::path path;     // what both calls are given
    Bytes before;      // the bytes of a file next to it that the calls must leave as they are
    int listener = -1; // the socket bound at the path, when the case made one

protected:
    void TearDown() override
    {
        if (listener >= 0)
            ::close(listener);
        ModelFileTest::TearDown();
    }
};

TEST_P(UnusableFileTest, BothCallsFailAndNothingChanges)
{
    const auto& row = GetParam();
    row.make(*this);
    if (IsSkipped() || HasFatalFailure())
        return;

    EXPECT_TRUE(IsFailure(Inspect(path), row.failure));
    EXPECT_TRUE(IsFailure(Write(path, 5000), row.failure));

    if (row.unchanged)
        row.unchanged(*this);
}

const UnusableCase NotFoundRows[] = {
    {"NothingAtThePathAndNothingIsCreated", FileFailure::NotFound,
     [](UnusableFileTest& t) { t.path = t.Path("gone.mdl"); },
     [](UnusableFileTest& t) {
         EXPECT_FALSE(fs::exists(fs::symlink_status(t.path)));
         EXPECT_TRUE(fs::is_empty(t.folder()));
     }},
    {"FileDeletedAfterInspectionIsNotCreatedAgain", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         t.path = t.Sample("model.mdl", Twelve, Word, 8192);
         ASSERT_TRUE(IsRecord(Inspect(t.path), 12, 0x11223344));
         fs::remove(t.path);
     },
     [](UnusableFileTest& t) { EXPECT_FALSE(fs::exists(t.path)); }},
    {"EmptyPath", FileFailure::NotFound, [](UnusableFileTest& t) { t.path = ""; }, {}},
    {"PathThroughAFile", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         const auto file = t.Sample("model.mdl", Twelve, Word, 8192);
         t.before = ReadAll(file);
         t.path = file / "inner.mdl";
     },
     [](UnusableFileTest& t) { EXPECT_EQ(ReadAll(t.path.parent_path()), t.before); }},
    {"DanglingLinkAndItsTargetIsNotCreated", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         t.path = t.Path("link.mdl");
         fs::create_symlink(t.Path("missing.mdl"), t.path);
     },
     [](UnusableFileTest& t) { EXPECT_FALSE(fs::exists(t.Path("missing.mdl"))); }},
};
INSTANTIATE_TEST_SUITE_P(NotFound, UnusableFileTest, testing::ValuesIn(NotFoundRows),
                         [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

const UnusableCase NotRegularFileRows[] = {
    {"Folder", FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         t.path = t.Path("folder.mdl");
         fs::create_directory(t.path);
     },
     [](UnusableFileTest& t) {
         EXPECT_TRUE(fs::is_directory(t.path));
         EXPECT_TRUE(fs::is_empty(t.path));
     }},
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
    {"Socket", FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         t.path = t.Path("socket.mdl");
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(t.path.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, t.path.c_str());
         t.listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         ASSERT_GE(t.listener, 0);
         ASSERT_EQ(::bind(t.listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
             << std::strerror(errno);
     },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_socket(t.path)); }},
};
INSTANTIATE_TEST_SUITE_P(NotRegularFile, UnusableFileTest, testing::ValuesIn(NotRegularFileRows),
                         [](const testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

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
        if (const int failed = ChildCheck(IsFailure(WriteDistance(path, 5000), FileFailure::NotRegularFile), 2,
                                          "WriteDistance on a FIFO did not fail with NotRegularFile"))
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
        return ChildCheck(IsFailure(WriteDistance(path, 5000), FileFailure::NoPermission), 2,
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
        return ChildCheck(IsFailure(WriteDistance(path, 5000), FileFailure::NoPermission), 2,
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
        return ChildCheck(IsFailure(WriteDistance(path, 5000), FileFailure::NoPermission), 2,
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
        if (const int failed = ChildCheck(IsFailure(WriteDistance(path, 5000), FileFailure::IoError), 1,
                                          "WriteDistance past the size limit did not fail with IoError"))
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

class FaultyFileSystemTest : public testing::TestWithParam<FaultCase>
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
