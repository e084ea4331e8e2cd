// The program's message loop. Every message goes through the dialog manager first (IsDialogMessage), which
// gives the window its keyboard: Tab and Shift+Tab through the tab order, Space on the focused button.
#pragma once

#include <windows.h>

// Handles one message taken from the queue.
void HandleMessage(HWND window, MSG& message);

// Runs until the program ends; gives the exit code WM_QUIT carries.
int RunMessageLoop(HWND window);
