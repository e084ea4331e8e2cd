/*
 * churnping: start an X11 program in a folder, then change that folder at a steady rate while asking the
 * program's window for _NET_WM_PING answers, and report how long the answers took and what the program's
 * memory did.
 *
 *   churnping -C DIR [-r RATE_HZ] [-d SECONDS] [-i PING_MS] [-w READY_S] [-g DRAIN_S] [-x] -- PROGRAM [ARG...]
 *
 * Needs DISPLAY (a private Xvfb with no window manager). The window is the first top-level window mapped
 * whose _NET_WM_PID is the program's (or that has none), as BenchWindow.h tells it. Ready is the answer to a ping sent
 * right after the map, waited for at most READY_S (default 60): a window that never answers is reported so, and the run
 * goes on with it, since that is the case worth seeing.
 *
 * The run: RATE_HZ (default 20) changes a second for SECONDS (default 60) in DIR, made by this process and
 * alternating between making an entry and removing the one made four before it. Entry n is a folder when
 * n % 10 == 9, otherwise a 4268-byte model file churn-<n>.mdl (even n) or a small file churn-<n>.dat (odd
 * n); so the folder gains and loses .mdl files, other files and now and then a folder, and holds at most
 * five entries more than at the start. Every entry made is removed again at the end. Meanwhile a ping goes
 * to the window every PING_MS (default 100; each gap drawn at random from 0.9 to 1.1 times that, so that the
 * pings fall at every phase of the changes), each with its own number in the timestamp field the client
 * sends back, and each answer's latency (send to answer) is recorded. Sending stops with the changes; the
 * answers still due are waited for DRAIN_S (default 1) more, and a ping with no answer by then counts with
 * its wait so far.
 *
 * Memory (VmRSS and VmHWM from /proc/PID/status, Pss from /proc/PID/smaps_rollup) is read at the start of the
 * run (once the window is ready, or when READY_S ran out) and at its end, before the program is ended. After
 * each tenth of the run RssAnon (/proc/PID/status) is read, which shows whether the memory grows with the
 * changes made: unlike Pss it is the program's own, and does not move when other processes map or unmap the
 * libraries it shares with them.
 *
 * -x: a helper process (forked from this one, so of the same user) first takes every inotify instance the
 * user can still have: it raises its descriptor limit to the hard limit, then calls inotify_init1 until it
 * fails, and holds them until this process ends (it waits on a pipe only this process writes to, so it ends
 * with it whatever happens). The program is started after that.
 *
 * Prints "key=value" lines on stdout; exit status 0 when the run was made, 1 when no window was mapped or the
 * program ended early, 2 on usage or setup errors.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "BenchWindow.h"

enum
{
    LAG = 4
};

static pid_t child = -1, helper = -1;

static void on_signal(int sig)
{
    if (child > 0)
        kill(child, SIGKILL);
    if (helper > 0)
        kill(helper, SIGKILL);
    signal(sig, SIG_DFL);
    raise(sig);
}

/* The helper: takes every inotify instance it can, reports how many and why it stopped, holds them. */
static int take_inotify(int* count, int* why)
{
    int report[2], hold[2];
    if (pipe(report) || pipe2(hold, O_CLOEXEC))
        return -1;
    helper = fork();
    if (helper < 0)
        return -1;
    if (helper == 0) {
        close(report[0]);
        close(hold[1]);
        struct rlimit rl;
        if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
            rl.rlim_cur = rl.rlim_max;
            setrlimit(RLIMIT_NOFILE, &rl);
        }
        int got[2] = {0, 0};
        while (inotify_init1(IN_CLOEXEC) >= 0)
            got[0]++;
        got[1] = errno;
        if (write(report[1], got, sizeof got) != (ssize_t)sizeof got)
            _exit(1);
        close(report[1]);
        char c;
        while (read(hold[0], &c, 1) < 0 && errno == EINTR) {
        }
        _exit(0); /* the instances go with the process */
    }
    close(report[1]);
    close(hold[0]); /* hold[1] stays open in this process alone until it ends */
    int got[2];
    ssize_t n = read(report[0], got, sizeof got);
    close(report[0]);
    if (n != (ssize_t)sizeof got)
        return -1;
    *count = got[0];
    *why = got[1];
    return 0;
}

/* Entry n of the run; see the header. */
static void entry_name(char* buf, size_t size, long n)
{
    if (n % 10 == 9)
        snprintf(buf, size, "churn-%ld.d", n);
    else
        snprintf(buf, size, "churn-%ld.%s", n, n % 2 ? "dat" : "mdl");
}

static int make_entry(long n)
{
    static unsigned char model[4268];
    char name[64];
    entry_name(name, sizeof name, n);
    if (n % 10 == 9)
        return mkdir(name, 0755);
    size_t size = 4;
    if (n % 2 == 0) {
        int marker = 12, distance = (int)n;
        memcpy(model + 4256, &marker, 4);
        memcpy(model + 4264, &distance, 4);
        size = sizeof model;
    }
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int ok = write(fd, model, size) == (ssize_t)size;
    return close(fd) == 0 && ok ? 0 : -1;
}

static int remove_entry(long n)
{
    char name[64];
    entry_name(name, sizeof name, n);
    return n % 10 == 9 ? rmdir(name) : unlink(name);
}

static int cmp_double(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int usage(void)
{
    fprintf(stderr, "usage: churnping -C DIR [-r RATE_HZ] [-d SECONDS] [-i PING_MS] [-w READY_S] [-g DRAIN_S] [-x] "
                    "-- PROGRAM [ARG...]\n");
    return 2;
}

int main(int argc, char** argv)
{
    const char* dir = NULL;
    double rate = 20, seconds = 60, ping_ms = 100, ready_s = 60, drain_s = 1;
    int exhaust = 0, opt;
    while ((opt = getopt(argc, argv, "+C:r:d:i:w:g:x")) != -1) {
        switch (opt) {
        case 'C':
            dir = optarg;
            break;
        case 'r':
            rate = atof(optarg);
            break;
        case 'd':
            seconds = atof(optarg);
            break;
        case 'i':
            ping_ms = atof(optarg);
            break;
        case 'w':
            ready_s = atof(optarg);
            break;
        case 'g':
            drain_s = atof(optarg);
            break;
        case 'x':
            exhaust = 1;
            break;
        default:
            return usage();
        }
    }
    if (optind >= argc || !dir || rate <= 0 || seconds <= 0 || ping_ms <= 0)
        return usage();
    char** prog = argv + optind;
    if (chdir(dir) != 0) {
        perror("churnping: chdir");
        return 2;
    }

    BenchDisplay bench;
    if (OpenBenchDisplay(&bench, "churnping") != 0)
        return 2;

    srand48(1);
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    signal(SIGHUP, on_signal);

    if (exhaust) {
        int taken = 0, why = 0;
        if (take_inotify(&taken, &why) != 0) {
            fprintf(stderr, "churnping: cannot start the inotify helper\n");
            return 2;
        }
        printf("inotify_taken=%d\ninotify_stop=%s\n", taken, strerror(why));
        fflush(stdout);
    }

    double t0 = NowMs();
    child = fork();
    if (child < 0) {
        perror("churnping: fork");
        return 2;
    }
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execvp(prog[0], prog);
        fprintf(stderr, "churnping: exec %s: %s\n", prog[0], strerror(errno));
        _exit(127);
    }
    const WindowMatch match = {NULL, child};

    long pings_max = (long)(seconds * 1e3 / (0.9 * ping_ms)) + 2;
    double* sent = calloc(pings_max + 1, sizeof *sent);     /* index 0: the ready ping */
    double* answer = calloc(pings_max + 1, sizeof *answer); /* latency, <0 while unanswered */
    if (!sent || !answer)
        return 2;
    for (long i = 0; i <= pings_max; i++)
        answer[i] = -1;

    Window win = 0;
    double t_map = -1, t_ready = -1, t_run = -1, t_stop = -1, t_end = -1, next_ping = 0;
    long rss0 = -1, pss0 = -1, anon0 = -1, rss1 = -1, pss1 = -1, hwm1 = -1, anon1 = -1;
    long pings = 0, changes = 0, made = 0, failed = 0, anon_tenth[10];
    int tenths = 0;
    int status = 0, ready_asked = 0;

    for (;;) {
        while (XPending(bench.display)) {
            XEvent ev;
            XNextEvent(bench.display, &ev);
            double t = NowMs();
            if (ev.type == MapNotify && !win && IsProgramWindow(&bench, &ev.xmap, &match)) {
                win = ev.xmap.window;
                t_map = t;
            } else if (win && IsPingAnswer(&bench, &ev, win)) {
                long i = ev.xclient.data.l[1];
                if (i >= 0 && i <= pings && answer[i] < 0) {
                    answer[i] = t - sent[i];
                    if (i == 0)
                        t_ready = t;
                }
            }
        }
        double t = NowMs();
        if (waitpid(child, &status, WNOHANG) == child) {
            child = -1;
            break;
        }
        if (!win && t > t0 + ready_s * 1e3)
            break;
        /* ping 0 asks whether the window is ready; 1.. are the run's, one every ping_ms */
        long due_ping = -1;
        if (win && !ready_asked)
            due_ping = 0;
        else if (t_run >= 0 && t_stop < 0 && t >= next_ping && pings < pings_max) {
            due_ping = ++pings;
            next_ping += ping_ms * (0.9 + 0.2 * drand48());
        }
        if (due_ping >= 0) {
            sent[due_ping] = due_ping == 0 ? t_map : NowMs();
            ready_asked = 1;
            SendPing(&bench, win, due_ping);
        }
        if (win && t_run < 0 && (t_ready >= 0 || t > t_map + ready_s * 1e3)) {
            rss0 = ProcKb(child, "status", "VmRSS");
            pss0 = ProcKb(child, "smaps_rollup", "Pss");
            anon0 = ProcKb(child, "status", "RssAnon");
            t_run = NowMs();
            next_ping = t_run;
        }
        if (t_run >= 0 && t_stop < 0) {
            while (t >= t_run + changes * 1e3 / rate && changes < (long)(seconds * rate)) {
                int r =
                    changes % 2 == 0 ? make_entry(made++) : (made - 1 - LAG >= 0 ? remove_entry(made - 1 - LAG) : 0);
                if (r != 0)
                    failed++;
                changes++;
            }
            if (tenths < 10 && t >= t_run + (tenths + 1) * seconds * 100)
                anon_tenth[tenths++] = ProcKb(child, "status", "RssAnon");
            if (t >= t_run + seconds * 1e3)
                t_stop = t;
        }
        if (t_stop >= 0 && t_end < 0) {
            int due = 0;
            for (long i = 0; i <= pings; i++)
                due += answer[i] < 0;
            if (!due || t >= t_stop + drain_s * 1e3) {
                t_end = t;
                break;
            }
        }
        double next = t + 10;
        if (t_run >= 0 && t_stop < 0) {
            double tc = t_run + changes * 1e3 / rate, tp = next_ping;
            if (tc < next)
                next = tc;
            if (tp < next)
                next = tp;
        }
        int wait = next > t ? (int)(next - t) : 0;
        struct pollfd pfd = {.fd = bench.fd, .events = POLLIN};
        poll(&pfd, 1, wait);
    }

    if (child > 0) {
        rss1 = ProcKb(child, "status", "VmRSS");
        hwm1 = ProcKb(child, "status", "VmHWM");
        pss1 = ProcKb(child, "smaps_rollup", "Pss");
        anon1 = ProcKb(child, "status", "RssAnon");
        kill(child, SIGTERM);
        double kill_deadline = NowMs() + 2000;
        while (waitpid(child, &status, WNOHANG) != child) {
            if (NowMs() > kill_deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            usleep(2000);
        }
    }
    /* leave the folder as it was found */
    for (long n = made - 1 - LAG > 0 ? made - 1 - LAG : 0; n < made; n++)
        if (remove_entry(n) != 0 && errno != ENOENT)
            failed++;

    if (!win || t_run < 0) {
        fprintf(stderr, "churnping: %s\n", win ? "the program ended before the run" : "no window mapped");
        return 1;
    }
    if (t_end < 0) {
        fprintf(stderr, "churnping: the program ended during the run (status 0x%x)\n", status);
        t_end = NowMs();
    }

    /* ping 0 is the ready ping; the run's pings are 1..pings */
    long n = pings, unanswered = 0, over250 = 0, over1000 = 0;
    double* lat = calloc(n + 1, sizeof *lat);
    for (long i = 1; i <= n; i++) {
        double l = answer[i];
        if (l < 0) {
            l = t_end - sent[i];
            unanswered++;
        }
        lat[i - 1] = l;
        over250 += l > 250;
        over1000 += l > 1000;
    }
    qsort(lat, n, sizeof *lat, cmp_double);
    if (t_ready >= 0)
        printf("ready_ms=%.1f\n", t_ready - t0);
    else
        printf("ready_ms=none\n");
    printf("map_ms=%.1f\nrun_s=%.1f\nchanges=%ld\nchanges_failed=%ld\npings=%ld\nunanswered=%ld\n", t_map - t0,
           (t_stop - t_run) / 1e3, changes, failed, n, unanswered);
    if (n > 0)
        printf("median_ms=%.1f\np95_ms=%.1f\nmax_ms=%.1f\n", n % 2 ? lat[n / 2] : (lat[n / 2 - 1] + lat[n / 2]) / 2,
               lat[(95 * n + 99) / 100 - 1], lat[n - 1]);
    printf("over_250ms=%ld\nover_1s=%ld\n", over250, over1000);
    printf("rss_start_kb=%ld\npss_start_kb=%ld\nrss_end_kb=%ld\npss_end_kb=%ld\nhwm_end_kb=%ld\n", rss0, pss0, rss1,
           pss1, hwm1);
    printf("anon_start_kb=%ld\nanon_end_kb=%ld\nanon_tenths_kb=", anon0, anon1);
    for (int i = 0; i < tenths; i++)
        printf("%s%ld", i ? "," : "", anon_tenth[i]);
    printf("\n");
    XCloseDisplay(bench.display);
    return 0;
}
