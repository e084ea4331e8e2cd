// Every handler of the window: the open folder's changes, then in the order of the controls' events: choosing a drive
// (whose list is read again as it drops down) and a folder, the clearing of the display on a move back to the drive or
// folder list, the inspection of the clicked file, the New box, SEND, the answer of a file call the editor waited for,
// and EXIT. What each event does is the editor's (ModelEditor, which the Qt window shares); these handlers read the
// Windows controls, call it and carry what it shows back to them.
#include "MainWindow.h"

#include "WideText.h"

#include <optional>

HANDLE MainWindow::folderWatch()
{
    return ended_ ? nullptr : Folder.waitable();
}

// The open folder changed: the rows that came or went come and go in the lists. The selected file stays
// selected; when it is the one that went, the display is cleared, and when it was written or another file was
// put at its name (which may have gone and come back meanwhile), it is shown as it is now.
void MainWindow::FolderWatch_Signalled()
{
    if (ended_)
        return;
    for (const fs::FolderContents::RowChange& change : Folder.takeChanges()) {
        using List = fs::FolderContents::RowChange::List;
        if (change.list == List::Folders)
            change.inserted ? Dir1.subfolderCame(change.row) : Dir1.subfolderWent(change.row);
        else
            change.inserted ? File1.fileCame(change.row) : File1.fileWent(change.row);
    }
    const fs::KeptSelection::Place selected = File1.keepSelection();
    if (selected.gone)
        Show(editor_.File1_SelectionGone());
    else if (selected.row && Folder.written(File1.fileName()))
        File1_SelectedFileChanged();
}

// The watch lost count and the folder was read again: both lists show the fresh read.
void MainWindow::FolderWatch_Reread()
{
    // Dir1's highlight by its name, before the fresh read takes the row it is on.
    const std::string highlighted = Dir1.highlightedSubfolder();
    if (!Folder.takeReread())
        return;
    Dir1.relist(highlighted);
    const fs::KeptSelection::Place selected = File1.relist();
    if (selected.gone)
        Show(editor_.File1_SelectionGone());
    else if (selected.row)
        File1_SelectedFileChanged(); // what the read shows under the name may be another file
}

void MainWindow::Drive1_Change()
{
    if (!Dir1.setPath(Drive1.drive())) {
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
