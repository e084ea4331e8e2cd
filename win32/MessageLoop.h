// The program's message loop. It waits for a message or for the open folder's watch, whichever comes first
// (MsgWaitForMultipleObjectsEx), so that a change in the folder reaches the lists while the window is idle
// and nothing polls. Every message goes through the dialog manager first (IsDialogMessage), which gives the
// window its keyboard: Tab and Shift+Tab through the tab order, Space on the focused button.
#pragma once

#include <windows.h>

class MainWindow;

// Handles one message taken from the queue.
void HandleMessage(HWND window, MSG& message);

// One turn of the loop: waits up to `timeout` ms for a message or the watch, tells the window when its folder
// changed, then handles every message queued. False once WM_QUIT came, with the code it carries in `exitCode`.
bool RunOnce(MainWindow& window, DWORD timeout, int& exitCode);

// Runs until the program ends; gives the exit code WM_QUIT carries.
int RunMessageLoop(MainWindow& window);
