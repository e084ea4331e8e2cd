#include "ModelFileTesting.h"
#include "SampleModels.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include "CreationTime.h"
#include "LongFormFiles.h"
#include "WidePath.h"

#include <windows.h>
#endif

namespace modeltest {

bool RewriteMakesAnotherFile([[maybe_unused]] const fs::path& folder)
{
#ifdef _WIN32
    return creationtime::FollowsWrites(folder);
#else
    return false;
#endif
}

void NextTick()
{
#ifdef _WIN32
    creationtime::NextTick();
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
#endif
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

Bytes FullLength(const Field& marker)
{
    Bytes bytes = samples::SampleBytes(0, 0, 8192);
    Patch(bytes, Marker, marker);
    return bytes;
}

#ifdef _WIN32

std::string PathText(const fs::path& path)
{
    return ::fs::PathFromWide(path.wstring());
}

namespace {

// Wine counts no handles (GetProcessHandleCount gives 0 there), so the file itself is asked: while any
// handle is open on it, shared or not, no one can open it without sharing. A handle left open on a device
// would go unseen, but the calls keep no handle on anything but a disk file.
class OpenState
{
public:
    explicit OpenState(const fs::path& path) : path_(path) {}

    testing::AssertionResult Unchanged() const
    {
        std::error_code error;
        if (!fs::is_regular_file(path_, error))
            return testing::AssertionSuccess();
        const HANDLE file =
            ::CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD why = ::GetLastError();
            if (why == ERROR_SHARING_VIOLATION)
                return testing::AssertionFailure() << "a handle was left open";
            return testing::AssertionFailure() << "cannot open the file alone to look (error " << why << ")";
        }
        ::CloseHandle(file);
        return testing::AssertionSuccess();
    }

private:
    fs::path path_;
};

} // namespace

#else

std::string PathText(const fs::path& path)
{
    return path.string();
}

std::size_t OpenDescriptorCount()
{
    // Anonymous pipes are left out: the write-fault file system's loop, in a thread of the test's own, keeps
    // a pipe for moving request data and closes and remakes it as it sees fit, at any moment. The model's
    // calls open only the path they are given, and a named FIFO shows under its name.
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        if (!fs::read_symlink(entry.path(), gone).string().starts_with("pipe:"))
            ++count;
    }
    return count;
}

namespace {

class OpenState
{
public:
    explicit OpenState(const fs::path&) {}

    testing::AssertionResult Unchanged() const
    {
        const std::size_t now = OpenDescriptorCount();
        if (now != before_)
            return testing::AssertionFailure()
                   << "a descriptor was left open (" << before_ << " before, " << now << " after)";
        return testing::AssertionSuccess();
    }

private:
    std::size_t before_ = OpenDescriptorCount();
};

} // namespace

#endif

model::InspectResult Inspect(const fs::path& path)
{
    const OpenState open(path);
    auto result = model::InspectModel(PathText(path));
    EXPECT_TRUE(open.Unchanged()) << "InspectModel on " << path;
    return result;
}

model::FileIdentity IdentityOf(const fs::path& path)
{
    const auto inspected = model::InspectModel(PathText(path));
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    return found != nullptr ? found->file : model::FileIdentity{};
}

model::WriteResult Write(const fs::path& path, std::int32_t distance)
{
    return Write(path, IdentityOf(path), distance);
}

model::WriteResult Write(const fs::path& path, const model::FileIdentity& inspected, std::int32_t distance)
{
    const OpenState open(path);
    auto result = model::WriteDistance(PathText(path), inspected, distance);
    EXPECT_TRUE(open.Unchanged()) << "WriteDistance on " << path;
    return result;
}

void ModelFileTest::SetUp()
{
    // A name no other test has taken: create_directory makes a folder only where there was none.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("vespran-model-" + std::to_string(random()));
        if (fs::create_directory(candidate))
            folder_ = candidate;
    }
    ASSERT_FALSE(folder_.empty()) << "cannot make a temporary folder";
}

void ModelFileTest::TearDown()
{
#ifdef _WIN32
    // Through the long form, which reaches every name a test made there (con.mdl, "t.") at any depth.
    longform::RemoveTree(folder_);
#else
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
#endif
}

fs::path ModelFileTest::Sample(const char* name, const Field& marker, const Field& distance, std::int64_t length)
{
    Bytes bytes = samples::SampleBytes(0, 0, length);
    Patch(bytes, Marker, marker);
    Patch(bytes, Distance, distance);
    WriteAll(Path(name), bytes);
    return Path(name);
}

void PrintTo(const NotAModelCase& row, std::ostream* out)
{
    *out << row.name;
}

void PrintTo(const UnusableCase& row, std::ostream* out)
{
    *out << row.name;
}

void UnusableFileTest::TearDown()
{
    if (release)
        release();
    ModelFileTest::TearDown();
}

} // namespace modeltest
