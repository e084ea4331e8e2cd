// Every handler of the window: the open folder's answers and changes, then in the order of the controls' events:
// choosing a drive (whose list is read again as it drops down) and a folder, the clearing of the display on a move back
// to the drive or folder list, the inspection of the clicked file, the New box, SEND, the answer of a file call the
// editor waited for, and EXIT. What each event does is the editor's (ModelEditor, which the Qt window shares); these
// handlers read the Windows controls, call it and carry what it shows back to them.
#include "MainWindow.h"

#include "WideText.h"

#include <optional>
#include <utility>

// What the open folder's thread found: the folder that waited read or not readable, the folder read again, or
// the rows that came or went.
void MainWindow::Folder_Answer()
{
    if (ended_)
        return;
    // Dir1's highlight by its name, before a fresh read takes the row it is on.
    const std::string highlighted = Dir1.highlightedSubfolder();
    const std::optional<fs::FolderContents::Update> update = Folder.take();
    if (!update)
        return;
    using Kind = fs::FolderContents::Update::Kind;
    switch (update->kind) {
    case Kind::Opened:
        Dir1.opened();
        File1.showFolder();
        drivePending_.clear();
        break;
    case Kind::Failed:
        Dir1.openingFailed(update->folder);
        // A drive chosen in Drive1 that waited is not ready, as one that fails at once.
        if (!drivePending_.empty() && update->folder == std::exchange(drivePending_, std::string())) {
            Show(editor_.Drive1_NotReady());
            Drive1.showDriveOf(Dir1.path());
        }
        break;
    case Kind::ReadAgain:
        FolderWatch_Reread(highlighted);
        break;
    case Kind::Changed:
        FolderWatch_Changed(update->applied.rows);
        break;
    }
}

// The open folder changed: the rows that came or went come and go in the lists, each list drawn once. The
// selected file stays selected; when it is the one that went, the display is cleared, and when it was written
// or another file was put at its name (which may have gone and come back meanwhile), it is shown as it is now.
void MainWindow::FolderWatch_Changed(const std::vector<fs::FolderContents::RowChange>& rows)
{
    Dir1.showSubfolderChanges(rows);
    File1.showFileChanges(rows);
    const fs::KeptSelection::Place selected = File1.keepSelection();
    if (selected.gone)
        Show(editor_.File1_SelectionGone());
    else if (selected.row && Folder.written(File1.fileName()))
        File1_SelectedFileChanged();
}

// The watch lost count and the folder was read again: both lists show the fresh read.
void MainWindow::FolderWatch_Reread(const std::string& highlighted)
{
    Dir1.relist(highlighted);
    const fs::KeptSelection::Place selected = File1.relist();
    if (selected.gone)
        Show(editor_.File1_SelectionGone());
    else if (selected.row)
        File1_SelectedFileChanged(); // what the read shows under the name may be another file
}

void MainWindow::Drive1_Change()
{
    const fs::FolderContents::Opening opening = Dir1.setPath(Drive1.drive());
    // A drive that waits is not ready either when its read fails later (Folder_Answer).
    drivePending_ = opening == fs::FolderContents::Opening::Waiting ? Folder.path() : std::string();
    if (opening == fs::FolderContents::Opening::Failed) {
        Show(editor_.Drive1_NotReady());
        Drive1.showDriveOf(Dir1.path());
    }
}

void MainWindow::Drive1_DropDown()
{
    Drive1.refresh();
}

// A read of the drives that outlasted the answer wait has answered: its drives are offered.
void MainWindow::Drive1_DrivesRead()
{
    Drive1.takeRead();
}

void MainWindow::Drive1_GotFocus()
{
    Show(editor_.Drive1_GotFocus());
}

void MainWindow::Dir1_Change()
{
    File1.showFolder();
}

void MainWindow::Dir1_GotFocus()
{
    Show(editor_.Dir1_GotFocus());
}

void MainWindow::File1_Click()
{
    Show(editor_.File1_Click(Folder.path(), File1.fileName()));
}

void MainWindow::File1_SelectedFileChanged()
{
    Show(editor_.File1_SelectedFileChanged(Folder.path(), File1.fileName()));
}

void MainWindow::Text1_Change()
{
    editor_.Text1_Change(ControlText(Text1));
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

void MainWindow::Show(const editing::Shown& shown)
{
    // Label4 first, so that whatever follows the New box's state finds the new text already there. Emptying
    // the box sends EN_CHANGE at once, so Text1_Change sets NewDistance back to 0.
    Label4.setText(WideFromUtf8(shown.label4));
    EnableWindow(Text1, shown.text1Enabled);
    if (shown.text1Emptied)
        SetWindowTextW(Text1, L"");
}

void MainWindow::EndProgram()
{
    // Nothing may run after EXIT: the focus moves that tearing down the window causes would otherwise reach
    // the GotFocus handlers.
    ended_ = true;
    DestroyWindow(window_);
    PostQuitMessage(0);
}
