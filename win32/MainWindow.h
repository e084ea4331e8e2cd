// The program's one window, "vespran", on the Windows API alone: ten controls at fixed places and one handler
// per control event. DriveList, DirList and FileList fill and read the browsing controls, Dir1 and File1 from
// the one FolderModel of the open folder; ResultLabel sizes Label4's text; ModelEditor decides what every
// event does.
// MainWindow.cpp builds the window and routes the controls' notifications; MainWindowHandlers.cpp holds every
// handler, one per control event.
#pragma once

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "FolderModel.h"
#include "ResultLabel.h"
#include "ScreenDpi.h"
#include "WindowFont.h"

#include "Apart.h"
#include "ModelEditor.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class MainWindow
{
public:
    // Creates the window and its controls in the process's current folder, hidden; show() opens it.
    MainWindow(HINSTANCE instance, ScreenDpi dpi);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    // Lays the window out again at the resolution of the monitor it is on, where that is not the one it was
    // made for: where the system gives each monitor its own, the window may open on one whose resolution is not
    // the system's. Called once, before show().
    void followWindowDpi();

    // Shows the window; the focus goes to Drive1, first in the tab order.
    void show(int showCommand);

    // The window, null once EXIT has ended it.
    HWND handle() const { return window_; }

    // The lists as they show the open folder, the window-level values and what is shown, for the tests.
    const DirList& dir1() const { return Dir1; }
    const FileList& file1() const { return File1; }
    const editing::ModelEditor& editor() const { return editor_; }
    double label4Points() const { return Label4.drawnPoints(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls(HINSTANCE instance);
    void changeDpi(ScreenDpi dpi, const RECT& suggested);
    void onCommand(int id, unsigned code);
    void onActivate(bool active);
    void SetUpAccessibility();

    void Folder_Answer();
    void FolderWatch_Changed(const std::vector<fs::FolderContents::RowChange>& rows);
    void FolderWatch_Reread(const std::string& highlighted);
    void Drive1_Change();
    void Drive1_DropDown();
    void Drive1_DrivesRead();
    void Drive1_GotFocus();
    void Dir1_Change();
    void Dir1_GotFocus();
    void File1_Click();
    void File1_SelectedFileChanged();
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();
    void Editor_Answered();
    void Show(const editing::Shown& shown);
    void EndProgram();

    ScreenDpi dpi_;
    HWND window_ = nullptr;
    HBRUSH grey_ = nullptr;
    std::unique_ptr<WindowFonts> fonts_; // one for each size the window's table gives its controls, at dpi_

    HWND Command2 = nullptr; // SEND
    HWND Text1 = nullptr;    // the New box
    FolderModel Folder;      // the open folder, which Dir1 and File1 both show
    DriveList Drive1;
    DirList Dir1;
    FileList File1;
    HWND Command1 = nullptr; // EXIT
    HWND Label3 = nullptr;   // the instruction
    HWND Label2 = nullptr;   // "New:"
    HWND Label1 = nullptr;   // "Current:"
    ResultLabel Label4;      // the result

    // Rings from the thread of an editor's file call, as a posted EditorAnswered; silent once the window is gone.
    std::shared_ptr<fs::Doorbell> editorBell_;
    editing::ModelEditor editor_; // ModelPath, ModelAccepted and NewDistance, and what each event does

    std::string drivePending_;      // the drive's folder that Dir1 waits for, chosen in Drive1
    bool ended_ = false;            // EXIT ran: no further handler may run
    HWND focusToRestore_ = nullptr; // the control that had the focus when the window was last deactivated
    bool restoringFocus_ = false;
};
