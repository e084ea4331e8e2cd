/*
 * Gives the benchmark tools one X connection and, apart from it, timings and figures read from
 * /proc. OpenBenchDisplay comes first, since the window functions use the root, atoms and display
 * it stores. The caller reads events itself and passes them in: a MapNotify to IsProgramWindow to
 * find the window, later ones to IsPingAnswer to pair with SendPing.
 */
#define _GNU_SOURCE
#include "BenchWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

/* Xlib's default handler ends the process on a protocol error; with this one the failed request
   just returns its failure value. */
static int IgnoreError(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

int OpenBenchDisplay(BenchDisplay* bench, const char* tool)
{
    bench->display = XOpenDisplay(NULL);
    if (!bench->display) {
        fprintf(stderr, "%s: cannot open display '%s'\n", tool, getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return -1;
    }
    XSetErrorHandler(IgnoreError);
    bench->fd = ConnectionNumber(bench->display);
    /* Keeps programs started later with exec from inheriting the connection. */
    fcntl(bench->fd, F_SETFD, FD_CLOEXEC);
    bench->root = DefaultRootWindow(bench->display);
    bench->pid = XInternAtom(bench->display, "_NET_WM_PID", False);
    bench->protocols = XInternAtom(bench->display, "WM_PROTOCOLS", False);
    bench->ping = XInternAtom(bench->display, "_NET_WM_PING", False);
    /* SubstructureNotifyMask reports the root's children being mapped, unmapped and destroyed, and
       also lets in the ping answers that clients send to the root. */
    XSelectInput(bench->display, bench->root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(bench->display, False);
    return 0;
}

long WindowPid(const BenchDisplay* bench, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = 0;
    /* Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the read
       through unsigned long. */
    if (XGetWindowProperty(bench->display, window, bench->pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static int IsNamed(const BenchDisplay* bench, Window window, const char* name)
{
    int named = 0;
    XClassHint hint = {NULL, NULL};
    if (XGetClassHint(bench->display, window, &hint)) {
        named = (hint.res_name && !strcasecmp(hint.res_name, name)) ||
                (hint.res_class && !strcasecmp(hint.res_class, name));
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    /* The title is asked for only when neither class name fits, and unlike them it must match in
       case. */
    char* title = NULL;
    if (!named && XFetchName(bench->display, window, &title) && title)
        named = !strcmp(title, name);
    if (title)
        XFree(title);
    return named;
}

int IsProgramWindow(const BenchDisplay* bench, const XMapEvent* map, const WindowMatch* match)
{
    if (map->event != bench->root || map->override_redirect)
        return 0;
    if (match->name)
        return IsNamed(bench, map->window, match->name);
    long pid = WindowPid(bench, map->window);
    return pid == 0 || pid == match->pid;
}

int TakesPing(const BenchDisplay* bench, Window window)
{
    Atom* protocols = NULL;
    int count = 0, takes = 0;
    if (XGetWMProtocols(bench->display, window, &protocols, &count)) {
        for (int i = 0; i < count; i++)
            takes |= protocols[i] == bench->ping;
        XFree(protocols);
    }
    return takes;
}

void SendPing(const BenchDisplay* bench, Window window, long stamp)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = bench->protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)bench->ping;
    event.xclient.data.l[1] = stamp;
    /* An answer comes back addressed to the root, so this copy of the id is what tells
       IsPingAnswer whose it is. */
    event.xclient.data.l[2] = (long)window;
    XSendEvent(bench->display, window, False, NoEventMask, &event);
    XFlush(bench->display);
}

int IsPingAnswer(const BenchDisplay* bench, const XEvent* event, Window window)
{
    return event->type == ClientMessage && event->xclient.message_type == bench->protocols &&
           (Atom)event->xclient.data.l[0] == bench->ping && (Window)event->xclient.data.l[2] == window;
}

double NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long ProcKb(pid_t pid, const char* file, const char* key)
{
    char path[64], line[256];
    size_t length = strlen(key);
    long value = -1;
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    /* The colon must follow the key at once, so "Pss" does not take a "Pss_Anon:" line. */
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, length) && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    fclose(f);
    return value;
}

double ProcCpuMs(pid_t pid)
{
    char path[64], line[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    int got = fgets(line, sizeof line, f) != NULL;
    fclose(f);
    /* the command's name may hold blanks and parentheses: the fields are counted from its last ')' */
    char* fields = got ? strrchr(line, ')') : NULL;
    unsigned long user = 0, system = 0;
    /* After the ')' come the state and ten numbers, all skipped, then user and system time in
       clock ticks. Skipped fields don't count in sscanf's result, hence 2. */
    if (!fields || sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    /* At 100 ticks a second, 250 user and 50 system ticks give 3000 ms. */
    return (user + system) * 1e3 / sysconf(_SC_CLK_TCK);
}
