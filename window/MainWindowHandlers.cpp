// Every handler of the window, in the order of the controls' events: choosing a drive and a folder, the
// clearing of the display on a move back to the drive or folder list, the inspection of the clicked file,
// the New box, SEND and EXIT. The steps between the controls and the model library are the editing
// library's, which the Windows window shares; these handlers carry their results to the Qt controls.
#include "MainWindow.h"

#include "DirList.h"
#include "DistanceText.h"
#include "DriveList.h"
#include "EditingSteps.h"
#include "FileList.h"
#include "PathText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <string_view>

namespace {

// The model library takes paths as the file system names them. ModelPath is made of FileList's byte-exact
// texts, so this gives back the listed file's own bytes; QFile::encodeName would write each byte that is not
// UTF-8 as the bytes of U+FFFD and so reach another file, or none.
std::string FileSystemPath(const QString& path)
{
    return paths::BytesFromText(path).toStdString();
}

QString ShownText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void MainWindow::Drive1_Change()
{
    if (!Dir1->setPath(Drive1->drive())) {
        Label4->setText(ShownText(editing::NotReady));
        Drive1->showDriveOf(Dir1->path());
    }
}

void MainWindow::Drive1_GotFocus()
{
    Label4->setText(QString());
    Text1->setEnabled(false);
}

void MainWindow::Dir1_Change()
{
    File1->setPath(Dir1->path(), Dir1->files());
}

void MainWindow::Dir1_GotFocus()
{
    Label4->setText(QString());
    Text1->setEnabled(false);
}

void MainWindow::File1_Click()
{
    QString path = File1->path();
    if (!path.endsWith(u'/'))
        path.append(u'/');
    // Stored before the file is opened, so that ModelPath names the clicked file whatever the inspection finds.
    ModelPath = path + File1->fileName();
    const editing::Inspection shown = editing::InspectClicked(FileSystemPath(ModelPath));
    ModelAccepted = shown.accepted;
    ModelFile = shown.file;
    // Label4 first, so that whatever follows the New box's state finds the new text already there.
    Label4->setText(ShownText(shown.label4));
    Text1->setEnabled(shown.accepted);
}

void MainWindow::File1_SelectionGone()
{
    // The file shown left its folder, taking its highlight with it: no Distance stays beside no highlight.
    Label4->setText(QString());
    Text1->setEnabled(false);
}

void MainWindow::Text1_Change()
{
    // Only ASCII digits are digits to the parser, so any other character simply ends the number.
    const QByteArray text = Text1->text().toUtf8();
    NewDistance = model::ParseDistance(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void MainWindow::Command2_Click()
{
    const editing::Sending sent = editing::Send(ModelAccepted, FileSystemPath(ModelPath), ModelFile, NewDistance);
    ModelAccepted = sent.accepted;
    Label4->setText(ShownText(sent.label4));
    if (!sent.accepted)
        Text1->setEnabled(false);
    // Emptying the box runs Text1_Change at once, which sets NewDistance back to 0.
    if (sent.written)
        Text1->clear();
}

void MainWindow::Command1_Click()
{
    EndProgram();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    EndProgram();
}

void MainWindow::EndProgram()
{
    // Nothing may run after EXIT: the focus moves that hiding and tearing down the window cause would
    // otherwise reach the GotFocus handlers.
    for (QObject* control : children())
        control->blockSignals(true);
    hide();
    QCoreApplication::exit(0);
}
