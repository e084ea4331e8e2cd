// Start-up: creates and shows the window and runs the message loop until EXIT. The window reads the drives and
// the current folder as it is created, so that its lists are filled when it first shows.
#include "MainWindow.h"
#include "MessageLoop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The controls hand screen readers their objects through COM (AccessibleName.h).
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MainWindow window(instance, ReadScreenDpi());
    window.followWindowDpi();
    window.show(showCommand);
    return RunMessageLoop(window);
}
