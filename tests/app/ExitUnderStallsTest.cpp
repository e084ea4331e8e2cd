// The program itself, started as a child on a real X display (Xvfb), its models on the stalling test file
// system served by stalling-fs: whatever a file call is doing, EXIT, the window manager's close and SIGTERM take
// the window off the display at once (its X window destroyed), and the process ends once the file system lets
// go of it; a write under way is waited for, so that the file holds its new Distance and every other byte.
#include "SampleModels.h"
#include "TwipsToPixels.h"
#include "WindowTable.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VESPRAN_PROGRAM
#error "VESPRAN_PROGRAM names the program, STALLING_FS the stalling test file system's helper"
#endif

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Generous, for a loaded machine: what the window must do at once is measured in the benchmarks.
constexpr auto Bound = 5s;
// How long a process may take to end once nothing holds it.
constexpr auto EndBound = 20s;

bool WaitUntil(const std::function<bool()>& done, Clock::duration bound = Bound)
{
    const auto until = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A child process, ended (killed, where it still runs) and waited for when this goes.
class Child
{
public:
    // Runs `program` with `arguments` in the folder `in`, its output to `output` where that is not -1. The
    // child gets `deathSignal` when the test process dies, so that no helper outlives a test run ended by force.
    Child(const std::vector<std::string>& command, const fs::path& in, int output, int deathSignal)
    {
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        if (output != -1)
            ::dup2(output, STDOUT_FILENO);
        if (::chdir(in.c_str()) != 0)
            std::_Exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ~Child()
    {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }

    // Whether it has ended by now, without waiting.
    bool ended()
    {
        if (status_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }
    bool endsWithin(Clock::duration bound)
    {
        return WaitUntil([this] { return ended(); }, bound);
    }
    // Once ended: its exit code, or -1 where a signal ended it.
    int exitCode() const { return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The stalling test file system, served from a process of its own on a fresh folder with a copy of `source`.
class StallingFs
{
public:
    explicit StallingFs(const fs::path& base) : mount_(base / "mount")
    {
        fs::create_directory(mount_);
        int output[2];
        if (::pipe(output) != 0)
            return;
        helper_ = std::make_unique<Child>(std::vector<std::string>{STALLING_FS, mount_, base / "source"}, base,
                                          output[1], SIGTERM);
        ::close(output[1]);
        char said[256] = {};
        const ssize_t count = ::read(output[0], said, sizeof said - 1);
        ::close(output[0]);
        said_ = std::string(said, count > 0 ? static_cast<std::size_t>(count) : 0);
    }
    ~StallingFs()
    {
        if (!helper_)
            return;
        command("release");
        helper_->signal(SIGTERM);
        helper_->endsWithin(EndBound);
    }
    StallingFs(const StallingFs&) = delete;
    StallingFs& operator=(const StallingFs&) = delete;

    bool mounted() const { return said_ == "mounted\n"; }
    const std::string& said() const { return said_; }
    const fs::path& root() const { return mount_; }

    void command(const std::string& line) const { std::ofstream(mount_ / ".stalls") << line << "\n"; }
    int held(const std::string& call, const std::string& path) const
    {
        std::ifstream in(mount_ / ".stalls");
        std::string heldCall, heldPath;
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (std::istringstream(line) >> heldCall >> heldPath >> count && heldCall == call && heldPath == path)
                return count;
        return 0;
    }

private:
    fs::path mount_;
    std::unique_ptr<Child> helper_;
    std::string said_;
};

// The X display the test runs on, as a window manager and the user see it.
class Display
{
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool open() const { return xcb_connection_has_error(connection_) == 0; }

    // The program's shown top-level window: of process `pid`, named by the window's title, mapped.
    xcb_window_t shownWindowOf(pid_t pid)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr), &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (property(children[i], atom("_NET_WM_PID"), XCB_ATOM_CARDINAL) != Bytes(4, 0) &&
                PidIn(property(children[i], atom("_NET_WM_PID"), XCB_ATOM_CARDINAL)) == pid &&
                Text(property(children[i], atom("_NET_WM_NAME"), atom("UTF8_STRING"))) == layout::Window.title &&
                viewable(children[i]))
                return children[i];
        }
        return XCB_WINDOW_NONE;
    }
    // Whether the window still exists on the display (mapped or not).
    bool exists(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &std::free);
        return attributes != nullptr;
    }
    // What a window manager sends when the user closes the window from its frame (Alt+F4).
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    Bytes property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, 256), nullptr),
            &std::free);
        if (!reply)
            return {};
        const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
        return Bytes(value, value + xcb_get_property_value_length(reply.get()));
    }
    bool viewable(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    static pid_t PidIn(const Bytes& value)
    {
        return value.size() == 4 ? static_cast<pid_t>(value[0] | value[1] << 8 | value[2] << 16 | value[3] << 24) : -1;
    }
    static std::string Text(const Bytes& value) { return std::string(value.begin(), value.end()); }

    xcb_connection_t* connection_;
};

// Real clicks and keys on the display, as the user gives them (XTEST, through xdotool).
bool Xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// A click `down` pixels into the control, or in its middle.
bool Click(xcb_window_t window, const layout::Control& control, std::optional<int> down = std::nullopt)
{
    const layout::PixelBox box = layout::TwipsToPixels(96, 96).box(control.box);
    const int x = (box.left + box.right) / 2;
    const int y = down ? box.top + *down : (box.top + box.bottom) / 2;
    return Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                   " click 1");
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

enum class Ending
{
    ExitClicked,
    WindowManagerClose,
    Sigterm,
};

enum class Waiting
{
    FolderRead, // the folder the program starts in: its read never answers
    ModelRead,  // the clicked model: its read never answers
    Write,      // SEND's write never answers
};

struct Case
{
    const char* name;
    Waiting waiting;
    Ending ending;
};

const Case Cases[] = {
    {"FolderReadThenExit", Waiting::FolderRead, Ending::ExitClicked},
    {"FolderReadThenClose", Waiting::FolderRead, Ending::WindowManagerClose},
    {"FolderReadThenSigterm", Waiting::FolderRead, Ending::Sigterm},
    {"ModelReadThenExit", Waiting::ModelRead, Ending::ExitClicked},
    {"ModelReadThenClose", Waiting::ModelRead, Ending::WindowManagerClose},
    {"ModelReadThenSigterm", Waiting::ModelRead, Ending::Sigterm},
    {"WriteThenExit", Waiting::Write, Ending::ExitClicked},
    {"WriteThenClose", Waiting::Write, Ending::WindowManagerClose},
    {"WriteThenSigterm", Waiting::Write, Ending::Sigterm},
};

constexpr std::int32_t Marker = 12;
constexpr std::int32_t OldDistance = 5000;
constexpr std::int32_t NewDistance = 777;

class ExitUnderStallsTest : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "/dev/fuse cannot be opened: no file system in user space here";
        if (!display_.open())
            GTEST_SKIP() << "no X display (run through CTest, which starts Xvfb)";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is missing (Debian package xdotool)";
        char pattern[] = "/tmp/vespran-exit-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        fs::create_directories(base_ / "source/models");
        samples::WriteSampleModel(base_ / "source/models/a.mdl", Marker, OldDistance);
        samples::WriteSampleModel(base_ / "source/models/b.mdl", Marker, 120);
        stalling_ = std::make_unique<StallingFs>(base_);
        ASSERT_TRUE(stalling_->mounted()) << stalling_->said();
    }
    void TearDown() override
    {
        // First, so that a program still caught in a held call can be killed and waited for.
        if (stalling_)
            stalling_->command("release");
        program_.reset();
        stalling_.reset();
        if (!base_.empty())
            fs::remove_all(base_);
    }

    std::string models() const { return stalling_->root() / "models"; }

    void start()
    {
        program_ = std::make_unique<Child>(std::vector<std::string>{VESPRAN_PROGRAM}, models(), -1, SIGKILL);
    }
    // The program's window, once shown.
    xcb_window_t shown()
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        WaitUntil([&] { return (window = display_.shownWindowOf(program_->pid())) != XCB_WINDOW_NONE; }, 20s);
        return window;
    }
    bool heldSoon(const std::string& call, const std::string& path) const
    {
        return WaitUntil([&] { return stalling_->held(call, path) > 0; });
    }

    Display display_;
    fs::path base_;
    std::unique_ptr<StallingFs> stalling_;
    std::unique_ptr<Child> program_; // goes before the file system, so that nothing it holds outlives that
};

TEST_P(ExitUnderStallsTest, WindowGoesAtOnceAndTheProcessEndsOnceLetGo)
{
    const Case& row = GetParam();
    const Bytes before = ReadAll(models() + "/a.mdl");

    if (row.waiting == Waiting::FolderRead)
        stalling_->command("stall folder /models");
    start();
    if (row.waiting == Waiting::FolderRead) {
        ASSERT_TRUE(heldSoon("folder", "/models")) << "the program never read its folder";
    }
    const xcb_window_t window = shown();
    ASSERT_NE(window, XCB_WINDOW_NONE) << "the window never showed";

    if (row.waiting == Waiting::ModelRead) {
        stalling_->command("stall read /models/a.mdl");
        ASSERT_TRUE(Click(window, layout::File1, 6)); // a.mdl, the first row
        ASSERT_TRUE(heldSoon("read", "/models/a.mdl")) << "the click never read the model";
    }
    if (row.waiting == Waiting::Write) {
        // The click's read takes a moment, so that the test sees it start and answer: then Label4 shows the
        // Distance and the New box takes the value typed.
        stalling_->command("delay read /models/a.mdl 300");
        ASSERT_TRUE(Click(window, layout::File1, 6));
        ASSERT_TRUE(heldSoon("read", "/models/a.mdl")) << "the click never read the model";
        ASSERT_TRUE(WaitUntil([&] { return stalling_->held("read", "/models/a.mdl") == 0; }));
        stalling_->command("release read /models/a.mdl");
        stalling_->command("stall write /models/a.mdl");
        ASSERT_TRUE(Click(window, layout::Text1));
        ASSERT_TRUE(Xdotool("type " + std::to_string(NewDistance)));
        ASSERT_TRUE(Click(window, layout::Command2));
        ASSERT_TRUE(heldSoon("write", "/models/a.mdl")) << "SEND never wrote";
    }

    switch (row.ending) {
    case Ending::ExitClicked:
        ASSERT_TRUE(Click(window, layout::Command1));
        break;
    case Ending::WindowManagerClose:
        display_.askToClose(window);
        break;
    case Ending::Sigterm:
        program_->signal(SIGTERM);
        break;
    }
    EXPECT_TRUE(WaitUntil([&] { return !display_.exists(window); }))
        << "the window is still on the display while a file call waits";

    if (row.waiting == Waiting::Write) {
        // The write under way is waited for: the process is there as long as it is held.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(program_->ended()) << "the process ended before its write answered";
        EXPECT_EQ(stalling_->held("write", "/models/a.mdl"), 1);
    }
    stalling_->command("release");
    ASSERT_TRUE(program_->endsWithin(EndBound)) << "the process did not end once the file system let go";
    EXPECT_EQ(program_->exitCode(), 0);

    const Bytes after = ReadAll(models() + "/a.mdl");
    EXPECT_EQ(after.size(), before.size());
    if (row.waiting == Waiting::Write)
        EXPECT_EQ(after, samples::SampleBytes(Marker, NewDistance, 8192));
    else
        EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Stalls, ExitUnderStallsTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
