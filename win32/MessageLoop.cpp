#include "MessageLoop.h"

void HandleMessage(HWND window, MSG& message)
{
    if (window != nullptr && IsWindow(window) && IsDialogMessageW(window, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop(HWND window)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        HandleMessage(window, message);
    return static_cast<int>(message.wParam);
}
