// Start-up: creates and shows the window and runs the message loop until EXIT. Nothing is read before the
// window is shown.
#include "MainWindow.h"
#include "MessageLoop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    MainWindow window(instance, ReadScreenDpi());
    window.show(showCommand);
    return RunMessageLoop(window.handle());
}
