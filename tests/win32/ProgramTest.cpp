// The program file itself: started as a user starts it, it opens its window with the ten controls, and EXIT
// ends the process with code 0.
#include "ControlIds.h"
#include "ProgramFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#ifndef VESPRAN_EXE
#error "VESPRAN_EXE names the program file"
#endif

namespace {

HWND FindWindowOf(DWORD process)
{
    // Up to 20 s: the first start in a fresh Wine prefix is slow.
    for (int i = 0; i < 400; ++i) {
        for (HWND found = FindWindowW(nullptr, L"VESPRAN - TAVO Model View Utility"); found != nullptr;
             found = FindWindowExW(nullptr, found, nullptr, L"VESPRAN - TAVO Model View Utility")) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            // Found once shown: the program creates its window hidden and shows it when it is complete.
            if (owner == process && IsWindowVisible(found))
                return found;
        }
        Sleep(50);
    }
    return nullptr;
}

TEST(Program, OpensItsWindowAndExitEndsIt)
{
    std::wstring commandLine = L"\"" VESPRAN_EXE L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    const HWND window = FindWindowOf(process.dwProcessId);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        EXPECT_EQ(std::wstring(className), L"vespran");
        for (int id = ControlId::Command2; id <= ControlId::Label4; ++id) {
            EXPECT_NE(GetDlgItem(window, id), nullptr) << "control " << id;
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, id))) << "control " << id;
        }
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
        EXPECT_NE(style & WS_CAPTION, 0);
        SendMessageW(GetDlgItem(window, ControlId::Command1), BM_CLICK, 0, 0);
    }
    const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace
