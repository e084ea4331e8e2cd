#include "MessageLoop.h"

#include "MainWindow.h"

void HandleMessage(HWND window, MSG& message)
{
    if (window != nullptr && IsWindow(window) && IsDialogMessageW(window, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool RunOnce(MainWindow& window, DWORD timeout, int& exitCode)
{
    // MWMO_INPUTAVAILABLE: messages already in the queue end the wait too, not only new ones.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
            return false;
        }
        HandleMessage(window.handle(), message);
    }
    return true;
}

int RunMessageLoop(MainWindow& window)
{
    int exitCode = 0;
    while (RunOnce(window, INFINITE, exitCode)) {
    }
    return exitCode;
}
