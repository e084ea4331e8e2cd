// The program's message loop. It waits for messages alone: the open folder's thread waits on its watch and
// posts what it found, so nothing polls and no file call is made here. Every message goes through the dialog manager
// first (IsDialogMessage), which gives the window its keyboard: Tab and Shift+Tab through the tab order, Space on the
// focused button.
#pragma once

#include <windows.h>

class MainWindow;

// Handles one message taken from the queue.
void HandleMessage(HWND window, MSG& message);

// One turn of the loop: waits up to `timeout` ms for a message, then handles every message queued. False once WM_QUIT
// came, with the code it carries in `exitCode`.
bool RunOnce(MainWindow& window, DWORD timeout, int& exitCode);

// Runs until the program ends; gives the exit code WM_QUIT carries.
int RunMessageLoop(MainWindow& window);
