// The real Windows window on a folder of the stalling test file system, which holds the window's folder calls
// back as a share gone away or a hung daemon would: a folder whose read does not answer (at start-up, or opened
// again) shows its path in Dir1 and an empty File1 while the window takes keys, both fill once the read is
// released, and another folder chosen meanwhile drops it. The file system is the Linux build's, served by
// with-stalling-fs, which names its mount point in VESPRAN_STALLING_ROOT; Wine reaches it through Z:.
#include "ControlIds.h"
#include "Desk.h"
#include "ReleaseLater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace stdfs = std::filesystem;

// The stalling file system's folder reads of its root, held and released through its control file.
class HeldRoot
{
public:
    HeldRoot()
    {
        if (const char* root = std::getenv("VESPRAN_STALLING_ROOT"))
            root_ = (stdfs::path(L"Z:") / stdfs::path(root).relative_path()).make_preferred();
    }
    bool there() const { return !root_.empty(); }
    const stdfs::path& root() const { return root_; }

    void hold() const { command("stall folder /"); }
    void release() const { command("release"); }
    bool holding() const
    {
        std::ifstream in(root_ / ".stalls");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string call, path;
            int count = 0;
            if (words >> call >> path >> count && call == "folder" && path == "/" && count > 0)
                return true;
        }
        return false;
    }

private:
    void command(const std::string& line) const { std::ofstream(root_ / ".stalls") << line << "\n"; }

    stdfs::path root_;
};

class FolderWaiting : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!root_.there())
            GTEST_SKIP() << "no stalling file system: run through with-stalling-fs";
        // A window whose thread waited in a call gets its answer late and fails the case, not hangs it.
        watchdog_ = std::make_unique<ReleaseLater>([this] { root_.release(); }, std::chrono::seconds(15));
    }
    void TearDown() override
    {
        if (!root_.there())
            return;
        watchdog_.reset();
        root_.release();
    }

    static bool Lists(const std::vector<std::wstring>& names, const wchar_t* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Dir1's rows, top to bottom.
    static std::vector<std::wstring> Dir1Rows(Desk& desk)
    {
        std::vector<std::wstring> rows;
        const auto count = SendMessageW(desk.control(ControlId::Dir1), LB_GETCOUNT, 0, 0);
        for (int row = 0; row < count; ++row)
            rows.push_back(desk.dir1Text(row));
        return rows;
    }

    HeldRoot root_;
    std::unique_ptr<ReleaseLater> watchdog_;
};

// The folder the window starts in does not answer: its path, highlighted, and no files until it does.
TEST_F(FolderWaiting, AtStartUpTheFolderShowsItsPathAndFillsOnceRead)
{
    root_.hold();
    Desk desk(root_.root());
    ASSERT_TRUE(desk.waitFor([&] { return root_.holding(); }, 10000));
    const std::vector<std::wstring> rows = Dir1Rows(desk);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), root_.root().filename().wstring());
    EXPECT_EQ(SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0), static_cast<LRESULT>(rows.size() - 1));
    EXPECT_TRUE(desk.file1Names().empty());
    EXPECT_EQ(desk.window.dir1().path(), root_.root().wstring());
    // The window takes keys meanwhile.
    desk.key(VK_TAB);
    EXPECT_EQ(desk.focusName(), "Dir1");

    root_.release();
    EXPECT_TRUE(desk.waitFor([&] { return Lists(desk.file1Names(), L"bridge.mdl"); }, 10000));
    EXPECT_EQ(Dir1Rows(desk).size(), rows.size());
}

// The open folder opened again does not answer; the folder above it, chosen meanwhile, does, and the late
// read is never shown.
TEST_F(FolderWaiting, AnotherFolderChosenMeanwhileDropsTheOneThatWaits)
{
    Desk desk(root_.root());
    ASSERT_TRUE(Lists(desk.file1Names(), L"bridge.mdl"));
    root_.hold();
    ASSERT_TRUE(desk.openFolder(root_.root().filename().wstring()));
    ASSERT_TRUE(desk.waitFor([&] { return root_.holding(); }, 10000));
    EXPECT_TRUE(desk.file1Names().empty());

    const stdfs::path above = root_.root().parent_path();
    ASSERT_TRUE(desk.openFolder(above.filename().wstring()));
    EXPECT_EQ(desk.window.dir1().path(), above.wstring());
    root_.release();
    desk.waitFor([] { return false; }, 300);
    EXPECT_EQ(desk.window.dir1().path(), above.wstring());
    EXPECT_FALSE(Lists(desk.file1Names(), L"bridge.mdl"));
    EXPECT_TRUE(Lists(Dir1Rows(desk), root_.root().filename().c_str()));
}

} // namespace
