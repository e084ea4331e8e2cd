/* The ping both window tools time a window by: a _NET_WM_PING client message, which the window's toolkit
 * answers from its event loop by sending it back to the root window, with `stamp` kept. */
#pragma once

#include <X11/Xlib.h>
#include <string.h>

static void SendPing(Display *d, Window win, Atom protocols, Atom ping, long stamp)
{
    XEvent pe;
    memset(&pe, 0, sizeof pe);
    pe.xclient.type = ClientMessage;
    pe.xclient.window = win;
    pe.xclient.message_type = protocols;
    pe.xclient.format = 32;
    pe.xclient.data.l[0] = (long)ping;
    pe.xclient.data.l[1] = stamp;
    pe.xclient.data.l[2] = (long)win;
    XSendEvent(d, win, False, NoEventMask, &pe);
    XFlush(d);
}

/* Whether `ev` is the answer from `win` to a ping. */
static int IsPingAnswer(const XEvent *ev, Window win, Atom protocols, Atom ping)
{
    return ev->type == ClientMessage && ev->xclient.message_type == protocols && (Atom)ev->xclient.data.l[0] == ping &&
           (Window)ev->xclient.data.l[2] == win;
}
