// The program file started as a process of its own, its folder on a file system that holds its calls back (the
// Linux build's stalling test file system, served by with-stalling-fs with the sample set in it and reached
// through Z:): whatever a file call is doing, EXIT and a close request destroy the window at once, and the process
// ends once the file system lets go of it; a write under way is waited for, so that the file holds its new
// Distance and every other byte.
#include "ControlIds.h"
#include "ProgramFile.h"
#include "SampleModels.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Generous, for a loaded machine: what the window must do at once is measured in the benchmarks.
constexpr DWORD BoundMs = 5000;
// The first start in a fresh Wine prefix is slow; and how long a process may take to end once let go.
constexpr DWORD StartBoundMs = 20000;

bool WaitUntil(const std::function<bool()>& done, DWORD boundMs = BoundMs)
{
    const ULONGLONG until = GetTickCount64() + boundMs;
    while (!done()) {
        if (GetTickCount64() > until)
            return false;
        Sleep(5);
    }
    return true;
}

// The stalling file system's mount point as Wine names it, and its control file (FaultyFileSystem.h).
class StallingFs
{
public:
    StallingFs()
    {
        if (const char* root = std::getenv("VESPRAN_STALLING_ROOT"))
            root_ = (stdfs::path(L"Z:\\") / stdfs::path(root).relative_path()).make_preferred();
    }
    bool there() const { return !root_.empty(); }
    const stdfs::path& root() const { return root_; }

    void command(const std::string& line) const { std::ofstream(root_ / ".stalls") << line << "\n"; }
    int held(const std::string& call, const std::string& path) const
    {
        std::ifstream in(root_ / ".stalls");
        std::string heldCall, heldPath;
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (std::istringstream(line) >> heldCall >> heldPath >> count && heldCall == call && heldPath == path)
                return count;
        return 0;
    }

private:
    stdfs::path root_;
};

Bytes ReadAll(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

HWND ShownWindowOf(DWORD process)
{
    HWND shown = nullptr;
    WaitUntil(
        [&] {
            for (HWND found = FindWindowW(nullptr, L"VESPRAN - TAVO Model View Utility"); found != nullptr;
                 found = FindWindowExW(nullptr, found, nullptr, L"VESPRAN - TAVO Model View Utility")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(found, &owner);
                if (owner == process && IsWindowVisible(found))
                    return (shown = found) != nullptr;
            }
            return false;
        },
        StartBoundMs);
    return shown;
}

enum class Ending
{
    ExitClicked,
    CloseRequest, // what the window manager's close becomes
};

enum class Waiting
{
    ModelRead, // the clicked model: its read never answers
    Write,     // SEND's write never answers
};

struct Case
{
    const char* name;
    Waiting waiting;
    Ending ending;
};

// No case of a folder read that never answers: Wine's server opens the folder itself, and a server that waits
// in a call stops every program under it, this test too (the Linux program's test has those cases).
const Case Cases[] = {
    {"ModelReadThenExit", Waiting::ModelRead, Ending::ExitClicked},
    {"ModelReadThenClose", Waiting::ModelRead, Ending::CloseRequest},
    {"WriteThenExit", Waiting::Write, Ending::ExitClicked},
    {"WriteThenClose", Waiting::Write, Ending::CloseRequest},
};

constexpr std::int32_t Marker = 12;
constexpr std::int32_t OldDistance = 5000;
constexpr std::int32_t NewDistance = 777;

class ExitUnderStalls : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (!stalling_.there())
            GTEST_SKIP() << "no stalling file system: run through with-stalling-fs";
        model_ = stalling_.root() / L"bridge.mdl"; // the first row of the sample set
        samples::WriteSampleModel(model_, Marker, OldDistance, 8192);
    }
    void TearDown() override
    {
        if (!stalling_.there())
            return;
        // First, so that a program still caught in a held call can end.
        stalling_.command("release");
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, StartBoundMs) != WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }

    bool start()
    {
        std::wstring commandLine = L"\"" VESPRAN_EXE L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              stalling_.root().c_str(), &startup, &process_);
    }
    bool heldSoon(const std::string& call, const std::string& path) const
    {
        return WaitUntil([&] { return stalling_.held(call, path) > 0; });
    }

    StallingFs stalling_;
    stdfs::path model_;
    PROCESS_INFORMATION process_{};
};

// A click on the first row of the file list, as the mouse gives it (posted: the window's thread may be busy).
void ClickFirstFile(HWND window)
{
    const HWND file1 = GetDlgItem(window, ControlId::File1);
    PostMessageW(file1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 4));
    PostMessageW(file1, WM_LBUTTONUP, 0, MAKELPARAM(20, 4));
}

TEST_P(ExitUnderStalls, WindowGoesAtOnceAndTheProcessEndsOnceLetGo)
{
    const Case& row = GetParam();
    const Bytes before = ReadAll(model_);

    ASSERT_TRUE(start());
    const HWND window = ShownWindowOf(process_.dwProcessId);
    ASSERT_NE(window, nullptr) << "the window never showed";

    if (row.waiting == Waiting::ModelRead) {
        stalling_.command("stall read /bridge.mdl");
        ClickFirstFile(window);
        ASSERT_TRUE(heldSoon("read", "/bridge.mdl")) << "the click never read the model";
    }
    if (row.waiting == Waiting::Write) {
        ClickFirstFile(window);
        const HWND text1 = GetDlgItem(window, ControlId::Text1);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(text1) != FALSE; })) << "the click never showed";
        stalling_.command("stall write /bridge.mdl");
        for (const wchar_t digit : std::to_wstring(NewDistance))
            PostMessageW(text1, WM_CHAR, digit, 1);
        PostMessageW(GetDlgItem(window, ControlId::Command2), BM_CLICK, 0, 0);
        ASSERT_TRUE(heldSoon("write", "/bridge.mdl")) << "SEND never wrote";
    }

    if (row.ending == Ending::ExitClicked)
        PostMessageW(GetDlgItem(window, ControlId::Command1), BM_CLICK, 0, 0);
    else
        PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsWindow(window) == FALSE; }))
        << "the window is still there while a file call waits";

    if (row.waiting == Waiting::Write) {
        // The write under way is waited for: the process is there as long as it is held.
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, 300), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the process ended before its write answered";
        EXPECT_EQ(stalling_.held("write", "/bridge.mdl"), 1);
    }
    stalling_.command("release");
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, StartBoundMs), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the process did not end once the file system let go";
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 0u);

    const Bytes after = ReadAll(model_);
    EXPECT_EQ(after.size(), before.size());
    if (row.waiting == Waiting::Write)
        EXPECT_EQ(after, samples::SampleBytes(Marker, NewDistance, 8192));
    else
        EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Stalls, ExitUnderStalls, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
