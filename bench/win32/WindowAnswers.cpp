// How long the Windows window keeps a caller waiting, as another program on the same desktop sees it: starts
// the program in a folder, drives its window through a list of steps by posted messages, and times the
// window's answer to a WM_NULL sent by SendMessageTimeoutW every PING_MS for the whole run, phase by phase.
// Run under Wine:
//   window-answers PROGRAM DIR STEPS [PING_MS [READY_S]]
// The steps, one a line in the file STEPS (blank lines and lines starting with # skipped):
//   phase NAME            phase NAME starts here (until the first: "start")
//   wait MS               pings for MS ms
//   settle MS [LIMIT_S]   pings until every ping sent has its answer (at most LIMIT_S, default 600 s), then
//                         MS ms more
//   select File1 ROW      File1's row ROW highlighted and its selection change told, as a click does
//   open Dir1             Dir1's last row highlighted and opened, as a double-click does
//   type Text1 TEXT       the New box's text chosen whole and TEXT typed over it, one WM_CHAR a character
//   click Command2        SEND pressed (its BN_CLICKED)
//   files make|remove N   N files burst-<i>.mdl of 4 bytes made in DIR (or removed) as fast as they can be:
//                         named as models, so that File1 lists them
//   handoff TEXT          writes TEXT into the file STEPS.handoff-<n>, n counting the handoffs from 0, and
//                         waits until STEPS.handoff-<n>.done is there: whatever watches for the file (under
//                         Wine, a Linux program beside it) did what TEXT says meanwhile; fails after 10 minutes
//   exit | close          EXIT pressed, or the window manager's close (WM_CLOSE); then the times until the
//                         window is gone and until the process has ended, each waited for 30 s
// Every step but `files` and `handoff` only posts messages, so a window that does not answer holds up no step.
// The pings come from a thread of their own, one at a time: a ping the window has not answered holds up the
// next, and its latency is its wait, counted in each phase it overlaps (bench/AnswerPhases.h). One not answered
// within 10 minutes, the time limit given, stays unanswered and the next is sent; one still unanswered at the
// end counts with its wait so far.
//
// Prints "key=value" lines like the Linux answerping: ready_ms, then NAME.pings, NAME.median_ms, NAME.max_ms,
// NAME.over_100ms and NAME.unanswered for each phase, and NAME.window_gone_ms and NAME.process_end_ms (-1: not
// within the wait) for an ending step. Exit status 0 when the run was made, 1 when no window showed, the
// program ended before it was told to or a step failed, 2 on usage errors.
#include "AnswerPhases.h"
#include "ControlIds.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Pinger
{
public:
    Pinger(HWND window, double pingMs) : window_(window), pingMs_(pingMs) {}
    ~Pinger() { stop(); }

    void start()
    {
        thread_ = std::thread([this] { loop(); });
    }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.detach(); // a ping the window never answers holds only this thread
    }
    // The program is being ended: a ping not answered by now counts with its wait so far, and none follows.
    void end()
    {
        running_ = false;
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        for (bench::Ping& ping : pings_)
            if (ping.latency < 0)
                ping.latency = NowMs() - ping.sent;
    }
    void phase(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        phases_.push_back({name, NowMs()});
    }
    // Waits, at most `ms`, until no ping is due.
    void drain(double ms)
    {
        const double until = NowMs() + ms;
        while (NowMs() < until) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (pings_.empty() || pings_.back().latency >= 0)
                    return;
            }
            Sleep(5);
        }
    }
    void report(double last)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bench::PrintPhases(pings_, phases_, last);
    }

private:
    void loop()
    {
        double next = NowMs();
        while (running_ && IsWindow(window_)) {
            std::size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                pings_.push_back({NowMs(), -1});
                index = pings_.size() - 1;
            }
            DWORD_PTR result = 0;
            const bool answered = SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result) != 0 ||
                                  IsWindow(window_) == 0;
            const double now = NowMs();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (answered && !ended_)
                    pings_[index].latency = now - pings_[index].sent;
            }
            next += pingMs_;
            if (next < now)
                next = now;
            Sleep(static_cast<DWORD>(next - now));
        }
    }

    HWND window_;
    double pingMs_;
    std::atomic<bool> running_{true};
    bool ended_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<bench::Ping> pings_;
    std::vector<bench::Phase> phases_{{"start", NowMs()}};
};

// The program's top-level window once it shows, nullptr if it has not within `ms`.
HWND AwaitWindow(DWORD process, double ms)
{
    for (const double until = NowMs() + ms; NowMs() < until; Sleep(1))
        for (HWND found = FindWindowW(L"vespran", nullptr); found != nullptr;
             found = FindWindowExW(nullptr, found, L"vespran", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == process && IsWindowVisible(found))
                return found;
        }
    return nullptr;
}

void Command(HWND window, int id, unsigned code)
{
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

long Files(bool make, const std::wstring& dir, long count)
{
    long failed = 0;
    for (long i = 0; i < count; ++i) {
        const std::wstring path = dir + L"\\burst-" + std::to_wstring(i) + L".mdl";
        if (make) {
            HANDLE file =
                CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            const bool ok =
                file != INVALID_HANDLE_VALUE && WriteFile(file, "burs", 4, &written, nullptr) && written == 4;
            failed += !(ok && CloseHandle(file));
        } else {
            failed += DeleteFileW(path.c_str()) == 0;
        }
    }
    return failed;
}

bool Handoff(const std::wstring& path, const std::string& text)
{
    HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(made, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    if (!CloseHandle(made) || !whole)
        return false;
    const std::wstring done = path + L".done";
    for (const double until = NowMs() + 600e3; NowMs() < until; Sleep(1))
        if (GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
    return false;
}

class Steps
{
public:
    Steps(HWND window, HANDLE process, Pinger& pinger, std::wstring dir, std::wstring steps)
        : window_(window), process_(process), pinger_(pinger), dir_(std::move(dir)), steps_(std::move(steps))
    {
    }

    bool run(const std::string& line)
    {
        std::istringstream in(line);
        std::string verb, control;
        in >> verb;
        if (verb == "phase") {
            std::string name;
            in >> name;
            pinger_.phase(name);
        } else if (verb == "wait") {
            double ms = 0;
            in >> ms;
            Sleep(static_cast<DWORD>(ms));
        } else if (verb == "settle") {
            double ms = 0, limitS = 600;
            in >> ms >> limitS;
            pinger_.drain(limitS * 1e3);
            Sleep(static_cast<DWORD>(ms));
        } else if (verb == "select") {
            int row = 0;
            in >> control >> row;
            HWND file1 = GetDlgItem(window_, ControlId::File1);
            PostMessageW(file1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            Command(window_, ControlId::File1, LBN_SELCHANGE);
        } else if (verb == "open") {
            HWND dir1 = GetDlgItem(window_, ControlId::Dir1);
            DWORD_PTR rows = 0;
            if (!SendMessageTimeoutW(dir1, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 60000, &rows) || rows == 0)
                return false;
            PostMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(rows - 1), 0);
            Command(window_, ControlId::Dir1, LBN_DBLCLK);
        } else if (verb == "type") {
            std::string text;
            in >> control >> text;
            HWND text1 = GetDlgItem(window_, ControlId::Text1);
            PostMessageW(text1, EM_SETSEL, 0, -1);
            for (char c : text)
                PostMessageW(text1, WM_CHAR, static_cast<WPARAM>(c), 0);
        } else if (verb == "click") {
            Command(window_, ControlId::Command2, BN_CLICKED);
        } else if (verb == "files") {
            std::string what;
            long count = 0;
            in >> what >> count;
            const double start = NowMs();
            const long failed = Files(what == "make", dir_, count);
            std::printf("files_%s_ms=%.1f\n", what.c_str(), NowMs() - start);
            return failed == 0 && (what == "make" || what == "remove");
        } else if (verb == "handoff") {
            std::string text;
            std::getline(in >> std::ws, text);
            return Handoff(steps_ + L".handoff-" + std::to_wstring(handoffs_++), text);
        } else if (verb == "exit" || verb == "close") {
            const double start = NowMs();
            ending_ = true;
            pinger_.end();
            if (verb == "exit")
                Command(window_, ControlId::Command1, BN_CLICKED);
            else
                PostMessageW(window_, WM_CLOSE, 0, 0);
            double gone = -1;
            while (gone < 0 && NowMs() < start + 30000) {
                if (!IsWindow(window_) || !IsWindowVisible(window_))
                    gone = NowMs() - start;
                else
                    Sleep(1);
            }
            const bool ended =
                WaitForSingleObject(process_, static_cast<DWORD>(std::max(0.0, start + 30000 - NowMs()))) ==
                WAIT_OBJECT_0;
            std::printf("%s.window_gone_ms=%.1f\n%s.process_end_ms=%.1f\n", verb.c_str(), gone, verb.c_str(),
                        ended ? NowMs() - start : -1);
        } else {
            std::fprintf(stderr, "window-answers: unknown step: %s\n", line.c_str());
            return false;
        }
        return true;
    }

    bool ending() const { return ending_; }

private:
    HWND window_;
    HANDLE process_;
    Pinger& pinger_;
    std::wstring dir_;
    std::wstring steps_;
    int handoffs_ = 0;
    bool ending_ = false;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: window-answers PROGRAM DIR STEPS [PING_MS [READY_S]]\n");
        return 2;
    }
    const std::wstring program = argv[1], dir = argv[2];
    const double pingMs = argc > 4 ? _wtof(argv[4]) : 20, readyS = argc > 5 ? _wtof(argv[5]) : 60;
    std::vector<std::string> lines;
    std::ifstream file(argv[3]);
    if (!file) {
        std::fprintf(stderr, "window-answers: cannot read the steps\n");
        return 2;
    }
    for (std::string line; std::getline(file, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(line.substr(0, line.find_last_not_of("\r") + 1));
    }

    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double started = NowMs();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                        &process)) {
        std::fprintf(stderr, "window-answers: cannot start the program (%lu)\n", GetLastError());
        return 2;
    }
    HWND window = AwaitWindow(process.dwProcessId, readyS * 1e3);
    if (window == nullptr) {
        std::fprintf(stderr, "window-answers: no window shown\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD_PTR result = 0;
    const double shown = NowMs();
    const bool ready =
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(readyS * 1e3), &result) != 0;
    std::printf("map_ms=%.1f\n", shown - started);
    if (ready)
        std::printf("ready_ms=%.1f\n", NowMs() - started);
    else
        std::printf("ready_ms=none\n");

    Pinger pinger(window, pingMs);
    pinger.start();
    Steps steps(window, process.hProcess, pinger, dir, argv[3]);
    int status = 0;
    for (const std::string& line : lines) {
        if (!steps.ending() && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "window-answers: the program ended before it was told to\n");
            status = 1;
            break;
        }
        if (!steps.run(line)) {
            std::fprintf(stderr, "window-answers: step failed: %s\n", line.c_str());
            status = 1;
            break;
        }
        std::fflush(stdout);
    }
    pinger.drain(2000);
    pinger.stop();
    pinger.report(NowMs());
    std::fflush(stdout);
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The ping thread may still wait on a window that never answers: end without waiting for it.
    ExitProcess(static_cast<UINT>(status));
}
