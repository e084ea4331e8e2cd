// Every handler of the window, in the order of the controls' events: choosing a drive and a folder, the
// clearing of the display on a move back to the drive or folder list, the inspection of the clicked file,
// the New box, SEND, the answer of a file call the editor waited for, and EXIT. What each event does is the editor's
// (ModelEditor, which the Windows window shares); these handlers read the Qt controls, call it and carry what it shows
// back to them.
#include "MainWindow.h"

#include "ByteView.h"
#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "ModelEditor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <optional>

#include <utility>

void MainWindow::Drive1_Change()
{
    const fs::FolderContents::Opening opening = Dir1->setPath(Drive1->drive());
    // A drive that waits is not ready either when its read fails later (Dir1_OpeningFailed).
    drivePending_ = opening == fs::FolderContents::Opening::Waiting ? Dir1->path() : QByteArray();
    if (opening == fs::FolderContents::Opening::Failed) {
        Show(editor_.Drive1_NotReady());
        Drive1->showDriveOf(Dir1->path());
    }
}

void MainWindow::Drive1_GotFocus()
{
    Show(editor_.Drive1_GotFocus());
}

void MainWindow::Dir1_Change()
{
    File1->setPath(Dir1->path());
}

void MainWindow::Dir1_OpeningFailed(const QByteArray& folder)
{
    if (drivePending_.isEmpty() || folder != std::exchange(drivePending_, QByteArray()))
        return;
    Show(editor_.Drive1_NotReady());
    Drive1->showDriveOf(Dir1->path());
}

void MainWindow::Dir1_GotFocus()
{
    Show(editor_.Dir1_GotFocus());
}

void MainWindow::File1_Click()
{
    // The folder and the name as the file system names them, so that a name that is not UTF-8 still reaches
    // its own file.
    Show(editor_.File1_Click(Bytes(File1->path()), Bytes(File1->fileName())));
}

void MainWindow::File1_SelectionGone()
{
    Show(editor_.File1_SelectionGone());
}

void MainWindow::File1_SelectedFileChanged()
{
    Show(editor_.File1_SelectedFileChanged(Bytes(File1->path()), Bytes(File1->fileName())));
}

void MainWindow::Text1_Change()
{
    editor_.Text1_Change(Bytes(Text1->text().toUtf8()));
}

void MainWindow::Command2_Click()
{
    Show(editor_.Command2_Click());
}

void MainWindow::Editor_Answered()
{
    if (const std::optional<editing::Shown> shown = editor_.TakeAnswers())
        Show(*shown);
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

void MainWindow::Show(const editing::Shown& shown)
{
    // Label4 first, so that whatever follows the New box's state finds the new text already there. Emptying
    // the box runs Text1_Change at once, which sets NewDistance back to 0.
    Label4->setText(QString::fromUtf8(shown.label4.data(), static_cast<qsizetype>(shown.label4.size())));
    Text1->setEnabled(shown.text1Enabled);
    if (shown.text1Emptied)
        Text1->clear();
}

void MainWindow::EndProgram()
{
    // Nothing may run after EXIT: the focus moves that hiding and tearing down the window cause would
    // otherwise reach the GotFocus handlers.
    for (QObject* control : children())
        control->blockSignals(true);
    hide();
    // The native window goes now, and the display hears of it before anything else happens: the process may
    // still wait for a write, or for the system to let go of a thread in a file call that never answers, and
    // its connection to the display stays open until then. The QWindow itself stays, since this may run
    // inside its own close event.
    if (QWindow* native = windowHandle())
        native->destroy();
    QGuiApplication::sync();
    QCoreApplication::exit(0);
}
