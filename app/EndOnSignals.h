// SIGTERM and SIGINT end the program the way EXIT does, at once, whatever a file call is doing: the signal
// handler only writes to a pipe, which the window's thread watches, so that the window closes on that thread
// as it does for the window manager's close.
#pragma once

class QWidget;

// Called once, with the window the program shows, before the event loop runs.
void EndOnSignals(QWidget& window);
