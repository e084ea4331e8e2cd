// vespran: shows the Distance of a TAVO model file and writes a new one. No arguments, no settings.
#include "DisplayPlatform.h"
#include "MainWindow.h"
#include "ProcessSetup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SetUpProcess();
    ChooseDisplayPlatform();
    QApplication application(argc, argv);
    // The installed desktop entry's ID, by which Wayland desktops find the launcher and its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(VESPRAN_APP_ID));
    MainWindow window;
    window.show();
    return application.exec();
}
