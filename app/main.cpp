// vespran: shows the Distance of a TAVO model file and writes a new one. No arguments, no settings.
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return application.exec();
}
