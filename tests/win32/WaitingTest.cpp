// The real Windows window on a folder of models whose file system holds the window's calls back until the test
// releases them, as a share gone away or a hung daemon would: the window takes messages while a click or a
// SEND waits, a newer click replaces a stalled one, and a stalled SEND's result arrives once the file system
// answers, with the bytes on disk checked. The file system is the stalling test file system on Linux, served
// by with-stalling-fs with the sample set in it, which names its mount point in VESPRAN_STALLING_ROOT; Wine
// reaches it through Z:.
#include "Desk.h"
#include "ReleaseLater.h"

#include "SampleModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace stdfs = std::filesystem;

// The stalling file system's mount point as Wine names it, and its control file (FaultyFileSystem.h).
class Stalls
{
public:
    Stalls()
    {
        if (const char* root = std::getenv("VESPRAN_STALLING_ROOT"))
            root_ = (stdfs::path(L"Z:\\") / stdfs::path(root).relative_path()).make_preferred();
    }
    bool there() const { return !root_.empty(); }
    const stdfs::path& root() const { return root_; }

    void stall(const char* call, const char* path) const { command(std::string("stall ") + call + " " + path); }
    void release(const char* call, const char* path) const { command(std::string("release ") + call + " " + path); }
    void releaseAll() const { command("release"); }
    // How many requests of `call` on `path` the file system holds now.
    int held(const char* call, const char* path) const
    {
        std::ifstream in(root_ / ".stalls");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string heldCall, heldPath;
            int count = 0;
            if (words >> heldCall >> heldPath >> count && heldCall == call && heldPath == path)
                return count;
        }
        return 0;
    }

private:
    void command(const std::string& line) const { std::ofstream(root_ / ".stalls") << line << "\n"; }

    stdfs::path root_;
};

class Waiting : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!stalls_.there())
            GTEST_SKIP() << "no stalling file system: run through with-stalling-fs";
        a_ = stalls_.root() / L"bridge.mdl";
        b_ = stalls_.root() / L"tunnel.mdl";
        // The file system makes no files: the sample set is there from its start, and each case begins from
        // these two as they are written here.
        samples::WriteSampleModel(a_, 12, 5000, 8192);
        samples::WriteSampleModel(b_, 12, -3, 8192);
        watchdog_ = std::make_unique<ReleaseLater>([this] { stalls_.releaseAll(); }, std::chrono::seconds(15));
    }
    void TearDown() override
    {
        if (!stalls_.there())
            return;
        watchdog_.reset();
        stalls_.releaseAll();
    }
    // Runs the window's messages until the file system holds the window's call of `call` on `path`.
    bool heldFor(Desk& desk, const char* call, const char* path) const
    {
        return desk.waitFor([&] { return stalls_.held(call, path) > 0; }, 10000);
    }

    Stalls stalls_;
    stdfs::path a_, b_;
    // A window whose thread waited in a call gets its answer late and fails the case, not hangs it.
    std::unique_ptr<ReleaseLater> watchdog_;
};

// While the click's inspection waits, Label4 is empty and the New box disabled; the window takes keys meanwhile
// (Up selects tower.mdl above it, as a newer click would, Down tunnel.mdl again, which waits in its turn); the answer
// is shown once the file system gives it.
TEST_F(Waiting, TheWindowAnswersWhileAClickStalls)
{
    Desk desk(stalls_.root());
    ASSERT_TRUE(desk.click(L"bridge.mdl"));
    desk.type(L"77");
    stalls_.stall("read", "/tunnel.mdl");

    ASSERT_TRUE(desk.click(L"tunnel.mdl"));
    ASSERT_TRUE(heldFor(desk, "read", "/tunnel.mdl"));
    EXPECT_SHOWN(desk, L"", false, L"77");
    desk.key(VK_UP);
    EXPECT_SHOWN(desk, L"120", true, L"77");
    desk.key(VK_DOWN);
    EXPECT_SHOWN(desk, L"", false, L"77");

    stalls_.release("read", "/tunnel.mdl");
    EXPECT_TRUE(desk.waitFor([&] { return desk.label4() == L"-3"; }, 10000));
    EXPECT_SHOWN(desk, L"-3", true, L"77");
    EXPECT_EQ(desk.modelPath(), b_.wstring());
}

TEST_F(Waiting, ANewerClickReplacesAStalledOne)
{
    Desk desk(stalls_.root());
    stalls_.stall("read", "/tunnel.mdl");
    ASSERT_TRUE(desk.click(L"tunnel.mdl"));
    ASSERT_TRUE(heldFor(desk, "read", "/tunnel.mdl"));
    EXPECT_SHOWN(desk, L"", false, L"");

    ASSERT_TRUE(desk.click(L"bridge.mdl"));
    EXPECT_SHOWN(desk, L"5000", true, L"");
    stalls_.release("read", "/tunnel.mdl");
    // The older click's late answer is dropped.
    desk.waitFor([] { return false; }, 300);
    EXPECT_SHOWN(desk, L"5000", true, L"");

    desk.type(L"77");
    desk.send();
    EXPECT_SHOWN(desk, L" 77", true, L"");
    EXPECT_EQ(WrongBytes(a_, 12, 77), "");
    EXPECT_EQ(WrongBytes(b_, 12, -3), "");
}

// While SEND's write (or its flush) waits, Label4 shows what it showed and the New box keeps its text, disabled;
// the result is shown once the file system answers, and the file holds the value.
class StalledSend : public Waiting, public testing::WithParamInterface<const char*>
{
};

TEST_P(StalledSend, ItsResultArrivesAndIsRight)
{
    const char* call = GetParam();
    Desk desk(stalls_.root());
    ASSERT_TRUE(desk.click(L"bridge.mdl"));
    desk.type(L"77");
    stalls_.stall(call, "/bridge.mdl");

    desk.send();
    ASSERT_TRUE(heldFor(desk, call, "/bridge.mdl"));
    EXPECT_SHOWN(desk, L"5000", false, L"77");

    stalls_.release(call, "/bridge.mdl");
    EXPECT_TRUE(desk.waitFor([&] { return desk.label4() == L" 77"; }, 10000));
    EXPECT_SHOWN(desk, L" 77", true, L"");
    EXPECT_EQ(desk.newDistance(), std::optional<std::int32_t>(0));
    EXPECT_EQ(WrongBytes(a_, 12, 77), "");
    EXPECT_EQ(WrongBytes(b_, 12, -3), "");
}

INSTANTIATE_TEST_SUITE_P(WriteOrFlush, StalledSend, testing::Values("write", "flush"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
