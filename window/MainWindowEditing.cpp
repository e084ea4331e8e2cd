// Inspection of the clicked file, the New box, SEND and the clearing of the display on a move back to the
// drive or folder list.
#include "MainWindow.h"

void MainWindow::Drive1_GotFocus() {}

void MainWindow::Dir1_GotFocus() {}

void MainWindow::File1_Click() {}

void MainWindow::Text1_Change() {}

void MainWindow::Command2_Click() {}
