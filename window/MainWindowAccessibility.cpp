// What assistive technology says for each control. Buttons and labels speak their own texts; the lists
// have no text of their own and get a fixed name.
#include "MainWindow.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"

#include <QLabel>
#include <QLineEdit>

void MainWindow::SetUpAccessibility()
{
    // Where the platform names a drop-down by the item it shows (Linux does), the description says what
    // the list is for.
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Drive1->setAccessibleDescription(QStringLiteral("Drive"));
    Dir1->setAccessibleName(QStringLiteral("Folder"));
    File1->setAccessibleName(QStringLiteral("MDL files"));
    // The New box is named by the label above it; the texts carry no access keys, so the buddy adds none.
    Label2->setBuddy(Text1);
    // A fixed name would hide the result's text and silence the name change that QLabel reports whenever
    // the text changes, so the result label is only described.
    Label4->setAccessibleDescription(QStringLiteral("Current Distance"));
}
