// The program's one window, "vespran", on the Windows API alone: ten controls at fixed places and one handler
// per control event. DriveList, DirList and FileList fill and read the browsing controls, ResultLabel sizes
// Label4's text; the editing library takes the steps between the controls and the model files.
// MainWindow.cpp builds the window and routes the controls' notifications; MainWindowHandlers.cpp holds every
// handler, one per control event.
#pragma once

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "ResultLabel.h"
#include "ScreenDpi.h"
#include "WindowFont.h"

#include <windows.h>

#include "ModelFile.h"

#include <cstdint>
#include <optional>
#include <string>

class MainWindow
{
public:
    // Creates the window and its controls in the process's current folder, hidden; show() opens it.
    MainWindow(HINSTANCE instance, ScreenDpi dpi);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    // Shows the window; the focus goes to Drive1, first in the tab order.
    void show(int showCommand);

    // The window, null once EXIT has ended it.
    HWND handle() const { return window_; }

    const std::wstring& modelPath() const { return ModelPath; }
    bool modelAccepted() const { return ModelAccepted; }
    std::optional<std::int32_t> newDistance() const { return NewDistance; }
    double label4Points() const { return Label4.drawnPoints(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls(HINSTANCE instance);
    void onCommand(int id, unsigned code);
    void onActivate(bool active);

    void Drive1_Change();
    void Drive1_GotFocus();
    void Dir1_Change();
    void Dir1_GotFocus();
    void File1_Click();
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();
    void EndProgram();

    ScreenDpi dpi_;
    HWND window_ = nullptr;
    HBRUSH grey_ = nullptr;
    WindowFonts fonts_; // one for each size the window's table gives its controls

    HWND Command2 = nullptr; // SEND
    HWND Text1 = nullptr;    // the New box
    DriveList Drive1;
    DirList Dir1;
    FileList File1;
    HWND Command1 = nullptr; // EXIT
    HWND Label3 = nullptr;   // the instruction
    HWND Label2 = nullptr;   // "New:"
    HWND Label1 = nullptr;   // "Current:"
    ResultLabel Label4;      // the result

    std::wstring ModelPath;                      // full path of the file last clicked in File1
    model::FileIdentity ModelFile;               // the file ModelPath led to at that click: SEND writes no other
    bool ModelAccepted = false;                  // that file carried the kind marker when last read, by click or SEND
    std::optional<std::int32_t> NewDistance = 0; // the New box read as a number; empty when out of range

    bool ended_ = false;            // EXIT ran: no further handler may run
    HWND focusToRestore_ = nullptr; // the control that had the focus when the window was last deactivated
    bool restoringFocus_ = false;
};
