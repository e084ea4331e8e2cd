// Every handler of the window, in the order of the controls' events: choosing a drive and a folder, the
// clearing of the display on a move back to the drive or folder list, the inspection of the clicked file,
// the New box, SEND and EXIT. The steps between the controls and the model library are the editing
// library's, which the Qt window shares; these handlers carry their results to the Windows controls.
#include "MainWindow.h"

#include "DistanceText.h"
#include "EditingSteps.h"
#include "FolderEntries.h"
#include "WidePath.h"

#include <string>
#include <string_view>

namespace {

// The model library takes paths in WTF-8, so that a name holding a lone surrogate still reaches its file.
std::string FileSystemPath(const std::wstring& path)
{
    return model::PathFromWide(path);
}

std::wstring ShownText(std::string_view text)
{
    return model::WideFromPath(text);
}

std::wstring WindowText(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

void MainWindow::Drive1_Change()
{
    if (!Dir1.setPath(Drive1.drive())) {
        Label4.setText(ShownText(editing::NotReady));
        Drive1.showDriveOf(Dir1.path());
    }
}

void MainWindow::Drive1_GotFocus()
{
    Label4.setText(std::wstring());
    EnableWindow(Text1, FALSE);
}

void MainWindow::Dir1_Change()
{
    File1.setPath(Dir1.path());
}

void MainWindow::Dir1_GotFocus()
{
    Label4.setText(std::wstring());
    EnableWindow(Text1, FALSE);
}

void MainWindow::File1_Click()
{
    // Stored before the file is opened, so that ModelPath names the clicked file whatever the inspection finds.
    ModelPath = entries::Join(File1.path(), File1.fileName());
    const editing::Inspection shown = editing::InspectClicked(FileSystemPath(ModelPath));
    ModelAccepted = shown.accepted;
    ModelFile = shown.file;
    // Label4 first, so that whatever follows the New box's state finds the new text already there.
    Label4.setText(ShownText(shown.label4));
    EnableWindow(Text1, shown.accepted);
}

void MainWindow::Text1_Change()
{
    // Only ASCII digits are digits to the parser, so any other character simply ends the number.
    NewDistance = model::ParseDistance(model::PathFromWide(WindowText(Text1)));
}

void MainWindow::Command2_Click()
{
    const editing::Sending sent = editing::Send(ModelAccepted, FileSystemPath(ModelPath), ModelFile, NewDistance);
    ModelAccepted = sent.accepted;
    Label4.setText(ShownText(sent.label4));
    if (!sent.accepted)
        EnableWindow(Text1, FALSE);
    // Emptying the box sends EN_CHANGE at once, so Text1_Change sets NewDistance back to 0.
    if (sent.written)
        SetWindowTextW(Text1, L"");
}

void MainWindow::Command1_Click()
{
    EndProgram();
}

void MainWindow::EndProgram()
{
    // Nothing may run after EXIT: the focus moves that tearing down the window causes would otherwise reach
    // the GotFocus handlers.
    ended_ = true;
    DestroyWindow(window_);
    PostQuitMessage(0);
}
