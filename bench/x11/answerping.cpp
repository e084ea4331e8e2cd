/*
 * answerping: start an X11 program, drive its window through a list of steps (clicks, keys, commands of
 * its own, the program stopped and let go, EXIT), and time every answer the window gives to a _NET_WM_PING
 * sent every PING_MS for the whole run, phase by phase.
 *
 *   answerping [-C DIR] [-i PING_MS] [-w READY_S] [-g DRAIN_S] [-s STEPS] -- PROGRAM [ARG...]
 *
 * Needs DISPLAY (a private Xvfb at 96 dpi with no window manager). The window is the first top-level one
 * mapped whose _NET_WM_PID is the program's; it is given the input focus once it answers its first ping
 * (waited for READY_S, default 60; the run goes on without an answer, since that is a case worth seeing).
 * The steps come from the file STEPS (default: standard input), one a line; blank lines and lines starting
 * with # are skipped:
 *
 *   phase NAME          phase NAME starts here (until the first: "start")
 *   wait MS             pings for MS ms
 *   settle MS [LIMIT_S] pings until every ping sent has its answer (at most LIMIT_S, default 600 s), then MS
 *                       ms more
 *   click CONTROL [DX DY]  a click of button 1 on the control named as in the window's table (Command2,
 *                       Text1, Dir1, File1, ...), at its middle or DX DY pixels from its top left corner
 *   key KEY...          presses and lets go each KEY, an X keysym name, with modifiers joined by +
 *                       (ctrl+a, End, Return)
 *   type TEXT           types TEXT, one key a character (letters, digits and . only)
 *   run COMMAND         runs sh -c COMMAND and pings until it ends; the run fails when it fails
 *   spawn COMMAND       starts sh -c COMMAND in a process group of its own, ended (SIGTERM to the group) by
 *                       `reap` or at the end of the run
 *   reap                ends what `spawn` started
 *   stop / cont         stops the program (SIGSTOP) and lets it go on (SIGCONT); no ping is sent while it
 *                       is stopped, and `stop` first waits up to a second for the answers still due
 *   files make|remove DIR N   makes (or removes) N files burst-<i>.mdl of 4 bytes in DIR as fast as it
 *                       can: named as models, so that File1 lists them
 *   exit | close | term ends the program: a click on EXIT (Command1), the window manager's close
 *                       (WM_DELETE_WINDOW), or SIGTERM; the times until the window is gone (unmapped or
 *                       destroyed) and until the process has ended are printed. The process is waited for
 *                       30 s, then killed (and waited for a second more: one held in a call the file system
 *                       never answers ends only once the file system lets it go, after this tool ended).
 *
 * Every ping has its own number in the timestamp field, and its answer's latency (send to answer) counts in
 * each phase its wait overlaps (bench/AnswerPhases.h). When the steps are done the answers still due are waited for
 * DRAIN_S (default 2) more; one never answered counts with its wait until the window went or the run ended.
 *
 * Prints "key=value" lines on stdout: ready_ms, then for each phase NAME its pings, median, largest and
 * how many took over 100 ms (NAME.pings, NAME.median_ms, NAME.max_ms, NAME.over_100ms, NAME.unanswered),
 * and for an ending step window_gone_ms and process_end_ms (-1: not within the wait). Exit status 0 when the
 * run was made, 1 when no window was mapped, the program ended before it was told to or a step failed, 2
 * on usage or setup errors.
 */
#include "AnswerPhases.h"
#include "BenchWindow.h"

#include "TwipsToPixels.h"
#include "WindowTable.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t program = -1;
pid_t spawned = -1;

void EndChildren()
{
    if (spawned > 0)
        kill(-spawned, SIGKILL);
    if (program > 0)
        kill(program, SIGKILL);
}

// Kills the program and waits for it a second at most: a process held in a file system call that never answers
// ends only once the file system lets it go, which is for the caller to bring about.
void KillProgram()
{
    if (program <= 0)
        return;
    kill(program, SIGKILL);
    for (int i = 0; i < 100 && waitpid(program, nullptr, WNOHANG) != program; ++i)
        usleep(10000);
    program = -1;
}

void OnSignal(int sig)
{
    EndChildren();
    signal(sig, SIG_DFL);
    raise(sig);
}

class Run
{
public:
    Run(BenchDisplay& bench, double pingMs) : bench_(bench), pingMs_(pingMs) { phases_.push_back({"start", NowMs()}); }

    // Runs the loop until `until` (ms on NowMs' clock) or until `done` says so.
    template <typename Done> void pump(double until, Done done)
    {
        for (;;) {
            while (XPending(bench_.display)) {
                XEvent event;
                XNextEvent(bench_.display, &event);
                take(event, NowMs());
            }
            const double now = NowMs();
            if (program > 0 && waitpid(program, &status_, WNOHANG) == program) {
                program = -1;
                ended_ = now;
            }
            if (done() || now >= until)
                return;
            if (window_ != 0 && !gone() && !stopped_ && readyAsked_ && now >= nextPing_) {
                pings_.push_back({NowMs(), -1});
                SendPing(&bench_, window_, static_cast<long>(pings_.size() - 1));
                nextPing_ += pingMs_;
                if (nextPing_ < now)
                    nextPing_ = now + pingMs_;
            }
            double next = std::min(until, now + 5);
            if (window_ != 0 && !stopped_ && readyAsked_)
                next = std::min(next, nextPing_);
            pollfd connection{bench_.fd, POLLIN, 0};
            poll(&connection, 1, next > now ? static_cast<int>(next - now) + 1 : 0);
        }
    }
    void pump(double until)
    {
        pump(until, [] { return false; });
    }

    void awaitWindow(double readyS, double start)
    {
        pump(start + readyS * 1e3, [this] { return window_ != 0 || program < 0; });
        if (window_ == 0)
            return;
        readyAsked_ = true;
        pings_.push_back({mapped_, -1}); // ping 0: the window's first answer, timed from its map
        SendPing(&bench_, window_, 0);
        pump(mapped_ + readyS * 1e3, [this] { return pings_[0].latency >= 0 || program < 0; });
        if (pings_[0].latency >= 0)
            XSetInputFocus(bench_.display, window_, RevertToParent, CurrentTime);
        XSync(bench_.display, False);
        nextPing_ = NowMs();
    }

    void phase(const std::string& name) { phases_.push_back({name, NowMs()}); }

    void stop(bool stopped)
    {
        if (stopped) {
            pump(NowMs() + 1000, [this] { return due() == 0; });
            if (program > 0)
                kill(program, SIGSTOP);
        } else {
            if (program > 0)
                kill(program, SIGCONT);
            nextPing_ = NowMs();
        }
        stopped_ = stopped;
    }

    // The window's origin on the screen.
    bool origin(int& x, int& y)
    {
        Window child;
        return XTranslateCoordinates(bench_.display, window_, bench_.root, 0, 0, &x, &y, &child) != 0;
    }

    bool click(const std::string& control, int dx, int dy, bool middle)
    {
        const layout::Control* found = nullptr;
        for (const layout::Control& c : layout::Controls)
            if (c.name == control)
                found = &c;
        int x = 0, y = 0;
        if (!found || window_ == 0 || !origin(x, y))
            return false;
        const layout::PixelBox box = layout::TwipsToPixels(96, 96).box(found->box);
        x += middle ? (box.left + box.right) / 2 : box.left + dx;
        y += middle ? (box.top + box.bottom) / 2 : box.top + dy;
        XTestFakeMotionEvent(bench_.display, DefaultScreen(bench_.display), x, y, CurrentTime);
        XTestFakeButtonEvent(bench_.display, 1, True, CurrentTime);
        XTestFakeButtonEvent(bench_.display, 1, False, CurrentTime);
        XFlush(bench_.display);
        return true;
    }

    bool key(const std::string& chord)
    {
        std::vector<KeyCode> codes;
        std::stringstream parts(chord);
        for (std::string part; std::getline(parts, part, '+');) {
            std::string name = part == "ctrl"    ? "Control_L"
                               : part == "shift" ? "Shift_L"
                               : part == "alt"   ? "Alt_L"
                                                 : part;
            const KeySym sym = XStringToKeysym(name.c_str());
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(bench_.display, sym);
            if (code == 0)
                return false;
            codes.push_back(code);
        }
        for (KeyCode code : codes)
            XTestFakeKeyEvent(bench_.display, code, True, CurrentTime);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(bench_.display, *code, False, CurrentTime);
        XFlush(bench_.display);
        return true;
    }

    // Ends the program the way `how` says, and prints how long the window and the process took to go.
    bool end(const std::string& how)
    {
        const double start = NowMs();
        bool sent = true;
        if (how == "exit")
            sent = click("Command1", 0, 0, true);
        else if (how == "close")
            sent = close();
        else if (program > 0)
            kill(program, SIGTERM);
        ending_ = true;
        pump(start + 30000, [this] { return program < 0; });
        std::printf("%s.window_gone_ms=%.1f\n%s.process_end_ms=%.1f\n", how.c_str(), gone() ? gone_ - start : -1,
                    how.c_str(), program < 0 ? ended_ - start : -1);
        KillProgram();
        return sent;
    }

    // Pings until every ping sent has its answer, at most `limitMs`.
    void settle(double limitMs)
    {
        pump(NowMs() + limitMs, [this] { return due() == 0 || gone() || program < 0; });
    }

    // Waits for the answers still due, at most `drainMs`.
    void drain(double drainMs)
    {
        if (!stopped_)
            pump(NowMs() + drainMs, [this] { return due() == 0 || gone(); });
    }

    bool endedEarly() const { return program < 0 && !ending_; }
    bool mapped() const { return window_ != 0; }
    bool answeredFirst() const { return !pings_.empty() && pings_[0].latency >= 0; }

    void report()
    {
        const double last = gone() ? gone_ : NowMs();
        std::printf("map_ms=%.1f\n", window_ != 0 ? mapped_ - started_ : -1);
        if (answeredFirst())
            std::printf("ready_ms=%.1f\n", mapped_ + pings_[0].latency - started_);
        else
            std::printf("ready_ms=none\n");
        // ping 0 is the first answer's
        bench::PrintPhases(std::vector<bench::Ping>(pings_.begin() + 1, pings_.end()), phases_, last);
    }

    double started_ = 0;
    int status_ = 0;

private:
    void take(const XEvent& event, double now)
    {
        if (event.type == MapNotify && window_ == 0) {
            const WindowMatch match{nullptr, program};
            if (IsProgramWindow(&bench_, &event.xmap, &match)) {
                window_ = event.xmap.window;
                mapped_ = now;
            }
        } else if ((event.type == UnmapNotify && event.xunmap.window == window_) ||
                   (event.type == DestroyNotify && event.xdestroywindow.window == window_)) {
            if (window_ != 0 && !gone())
                gone_ = now;
        } else if (window_ != 0 && IsPingAnswer(&bench_, &event, window_)) {
            const long i = event.xclient.data.l[1];
            if (i >= 0 && static_cast<std::size_t>(i) < pings_.size() && pings_[i].latency < 0)
                pings_[i].latency = now - pings_[i].sent;
        }
    }

    bool close()
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = bench_.protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(bench_.display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(bench_.display, window_, False, NoEventMask, &event);
        XFlush(bench_.display);
        return window_ != 0;
    }

    bool gone() const { return gone_ >= 0; }

    long due() const
    {
        long n = 0;
        for (const bench::Ping& ping : pings_)
            n += ping.latency < 0;
        return n;
    }

    BenchDisplay& bench_;
    double pingMs_;
    Window window_ = 0;
    double mapped_ = 0, gone_ = -1, ended_ = -1, nextPing_ = 0;
    bool readyAsked_ = false, stopped_ = false, ending_ = false;
    std::vector<bench::Ping> pings_;
    std::vector<bench::Phase> phases_;
};

pid_t Shell(const std::string& command, bool ownGroup)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup)
            setpgid(0, 0);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid > 0 && ownGroup)
        setpgid(pid, pid);
    return pid;
}

void Reap()
{
    if (spawned <= 0)
        return;
    kill(-spawned, SIGTERM);
    int status = 0;
    waitpid(spawned, &status, 0);
    spawned = -1;
}

// Makes or removes files burst-<i>.mdl, i < count, in `dir`; gives how many calls failed.
long Files(bool make, const std::string& dir, long count)
{
    long failed = 0;
    for (long i = 0; i < count; ++i) {
        const std::string path = dir + "/burst-" + std::to_string(i) + ".mdl";
        if (make) {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool ok = fd >= 0 && write(fd, "burs", 4) == 4;
            failed += !(fd >= 0 && close(fd) == 0 && ok);
        } else {
            failed += unlink(path.c_str()) != 0;
        }
    }
    return failed;
}

int Usage()
{
    std::fprintf(stderr, "usage: answerping [-C DIR] [-i PING_MS] [-w READY_S] [-g DRAIN_S] [-s STEPS] -- PROGRAM "
                         "[ARG...]\n");
    return 2;
}

// Runs one step; false when it failed.
bool Step(Run& run, const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::istringstream args(rest);
    if (verb == "phase") {
        run.phase(rest);
    } else if (verb == "wait") {
        run.pump(NowMs() + std::atof(rest.c_str()));
    } else if (verb == "settle") {
        double ms = 0, limitS = 600;
        args >> ms >> limitS;
        run.settle(limitS * 1e3);
        run.pump(NowMs() + ms);
    } else if (verb == "click") {
        std::string control;
        int dx = 0, dy = 0;
        args >> control;
        const bool middle = !(args >> dx >> dy);
        return run.click(control, dx, dy, middle);
    } else if (verb == "key") {
        for (std::string chord; args >> chord;)
            if (!run.key(chord))
                return false;
    } else if (verb == "type") {
        for (char c : rest)
            if (!run.key(c == '.' ? "period" : std::string(1, c)))
                return false;
    } else if (verb == "run") {
        const pid_t pid = Shell(rest, false);
        int status = 0;
        bool done = false;
        run.pump(NowMs() + 24 * 3600e3, [&] { return done || (done = waitpid(pid, &status, WNOHANG) == pid); });
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else if (verb == "spawn") {
        Reap();
        spawned = Shell(rest, true);
        return spawned > 0;
    } else if (verb == "reap") {
        Reap();
    } else if (verb == "stop" || verb == "cont") {
        run.stop(verb == "stop");
    } else if (verb == "files") {
        std::string what, dir;
        long count = 0;
        args >> what >> dir >> count;
        const double start = NowMs();
        const long failed = Files(what == "make", dir, count);
        std::printf("files_%s_ms=%.1f\n", what.c_str(), NowMs() - start);
        return failed == 0 && (what == "make" || what == "remove");
    } else if (verb == "exit" || verb == "close" || verb == "term") {
        return run.end(verb);
    } else {
        std::fprintf(stderr, "answerping: unknown step: %s\n", line.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* dir = nullptr;
    const char* steps = nullptr;
    double pingMs = 20, readyS = 60, drainS = 2;
    int opt;
    while ((opt = getopt(argc, argv, "+C:i:w:g:s:")) != -1) {
        switch (opt) {
        case 'C':
            dir = optarg;
            break;
        case 'i':
            pingMs = std::atof(optarg);
            break;
        case 'w':
            readyS = std::atof(optarg);
            break;
        case 'g':
            drainS = std::atof(optarg);
            break;
        case 's':
            steps = optarg;
            break;
        default:
            return Usage();
        }
    }
    if (optind >= argc || pingMs <= 0)
        return Usage();
    std::vector<std::string> lines;
    {
        std::ifstream file;
        if (steps)
            file.open(steps);
        if (steps && !file) {
            std::fprintf(stderr, "answerping: cannot read %s\n", steps);
            return 2;
        }
        std::istream& in = steps ? file : std::cin;
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] != '#')
                lines.push_back(line);
    }
    if (dir && chdir(dir) != 0) {
        std::perror("answerping: chdir");
        return 2;
    }
    BenchDisplay bench;
    if (OpenBenchDisplay(&bench, "answerping") != 0)
        return 2;
    int xtest[4];
    if (!XTestQueryExtension(bench.display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
        std::fprintf(stderr, "answerping: the display has no XTEST extension\n");
        return 2;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    signal(SIGHUP, OnSignal);

    Run run(bench, pingMs);
    run.started_ = NowMs();
    program = fork();
    if (program < 0) {
        std::perror("answerping: fork");
        return 2;
    }
    if (program == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execvp(argv[optind], argv + optind);
        std::fprintf(stderr, "answerping: exec %s: %s\n", argv[optind], std::strerror(errno));
        _exit(127);
    }
    run.awaitWindow(readyS, run.started_);
    int result = 0;
    if (!run.mapped()) {
        std::fprintf(stderr, "answerping: no window mapped\n");
        result = 1;
    }
    for (const std::string& line : lines) {
        if (result != 0 || run.endedEarly())
            break;
        if (!Step(run, line)) {
            std::fprintf(stderr, "answerping: step failed: %s\n", line.c_str());
            result = 1;
        }
        std::fflush(stdout);
    }
    if (run.endedEarly()) {
        std::fprintf(stderr, "answerping: the program ended before it was told to (status 0x%x)\n", run.status_);
        result = 1;
    }
    run.drain(drainS * 1e3);
    run.report();
    Reap();
    KillProgram();
    XCloseDisplay(bench.display);
    return result;
}
