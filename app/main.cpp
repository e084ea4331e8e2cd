// vespran: shows the Distance of a TAVO model file and writes a new one. No arguments, no settings.
#include "DisplayPlatform.h"
#include "EndOnSignals.h"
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
    EndOnSignals(window);
    window.show();
    // EXIT has taken the window off the screen by the time the loop ends. The window's editor then waits, as
    // it goes, for a write under way, never for a read: a file holds its old or its new Distance.
    return application.exec();
}
