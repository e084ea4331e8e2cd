/* What the whole-program benchmark tools share: a connection to the display that sees every top-level
 * window mapped, the program's window told apart from others, the _NET_WM_PING that times a window's event
 * loop, and the process's clock and memory. */
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    Display* display;
    Window root;
    int fd; /* the connection, to poll() on */
    Atom pid, protocols, ping;
} BenchDisplay;

/* Which window is the program's. With a name, the first top-level window whose WM_CLASS (instance or class)
 * or title is that name, whichever process shows it: a launcher may hand the program to a process of its
 * own. Without one, the first whose _NET_WM_PID is `pid`, or that has none. */
typedef struct
{
    const char* name;
    pid_t pid;
} WindowMatch;

/* Opens DISPLAY and selects the root window's map events before anything is started, so that none can be
 * missed; X errors (a window gone before it was read) are ignored. Gives 0, or -1 with a message on stderr
 * naming `tool`. */
int OpenBenchDisplay(BenchDisplay* bench, const char* tool);

/* Whether `map`, a MapNotify, is of a top-level window that `match` takes. */
int IsProgramWindow(const BenchDisplay* bench, const XMapEvent* map, const WindowMatch* match);

/* The window's _NET_WM_PID, 0 when it has none. */
long WindowPid(const BenchDisplay* bench, Window window);

/* Whether the window's client takes part in _NET_WM_PING. */
int TakesPing(const BenchDisplay* bench, Window window);

/* A _NET_WM_PING to `window`, which its toolkit answers from its event loop by sending it back to the root
 * window with `stamp` kept. */
void SendPing(const BenchDisplay* bench, Window window, long stamp);

/* Whether `event` is the answer from `window` to a ping. */
int IsPingAnswer(const BenchDisplay* bench, const XEvent* event, Window window);

/* CLOCK_MONOTONIC in milliseconds. */
double NowMs(void);

/* The value in kB of `key` in /proc/PID/FILE ("status", "smaps_rollup"), -1 when it cannot be read. */
long ProcKb(pid_t pid, const char* file, const char* key);

/* User and system CPU time of a process that is not this one's child, from /proc/PID/stat; -1 if gone. */
double ProcCpuMs(pid_t pid);

#ifdef __cplusplus
}
#endif
