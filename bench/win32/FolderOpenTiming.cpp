// How long the Windows window takes to open a large folder, against one pass over its entries. Run by hand
// under Wine on a folder that holds one subfolder only, the large one:
//   folder_open_timing PARENT [RUNS [PROGRAM]]
// It prints, in ms, the median of RUNS (5 unless given) of: one bare pass of FindFirstFileExW/FindNextFileW
// over the large folder and one fs::ReadFolder of it; the window made and shown with the large folder as the
// current one; and the large folder opened from PARENT by a double-click on its row of Dir1, until the lists
// have drawn it. Given the program file, also from its start in the large folder and in PARENT until its
// window shows.
#include "ControlIds.h"
#include "MainWindow.h"
#include "MessageLoop.h"
#include "WideText.h"

#include "Folder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump(MainWindow& window)
{
    int code = 0;
    RunOnce(window, 0, code);
}

std::size_t OnePass(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    std::size_t count = 0;
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do
        ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// The one subfolder of `parent`.
std::wstring OnlySubfolder(const std::wstring& parent)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((parent + L"\\*").c_str(), &found);
    std::wstring name;
    if (search == INVALID_HANDLE_VALUE)
        return name;
    do
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && found.cFileName[0] != L'.')
            name = found.cFileName;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return name;
}

// The ms from starting `program` in `folder` until its window shows; the program is then ended by its EXIT.
double ProgramShows(const std::wstring& program, const std::wstring& folder)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HWND shown = nullptr;
    const double ms = Milliseconds([&] {
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                            &process))
            return;
        for (int i = 0; i < 20000 && shown == nullptr; ++i) {
            for (HWND found = FindWindowW(L"vespran", nullptr); found != nullptr && shown == nullptr;
                 found = FindWindowExW(nullptr, found, L"vespran", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(found, &owner);
                if (owner == process.dwProcessId && IsWindowVisible(found))
                    shown = found;
            }
            if (shown == nullptr)
                Sleep(1);
        }
    });
    if (process.hProcess == nullptr)
        return -1;
    if (shown != nullptr)
        SendMessageW(GetDlgItem(shown, ControlId::Command1), BM_CLICK, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown != nullptr ? ms : -1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: folder_open_timing PARENT [RUNS]\n");
        return 2;
    }
    SetProcessDPIAware();
    const std::wstring parent = argv[1];
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
    const std::wstring big = parent + L"\\" + OnlySubfolder(parent);
    const std::wstring program = argc > 3 ? argv[3] : L"";
    std::vector<double> pass, read, startIn, open, programIn, programBeside;
    std::size_t entries = 0;
    for (int run = 0; run < runs; ++run) {
        pass.push_back(Milliseconds([&] { entries = OnePass(big); }));
        read.push_back(Milliseconds([&] { (void)fs::ReadFolder(Utf8FromWide(big)); }));

        SetCurrentDirectoryW(big.c_str());
        std::optional<MainWindow> started;
        startIn.push_back(Milliseconds([&] {
            started.emplace(GetModuleHandleW(nullptr), ReadScreenDpi());
            started->show(SW_SHOWNORMAL);
        }));
        started.reset();

        SetCurrentDirectoryW(parent.c_str());
        MainWindow window(GetModuleHandleW(nullptr), ReadScreenDpi());
        window.show(SW_SHOWNORMAL);
        Pump(window);
        HWND dir1 = GetDlgItem(window.handle(), ControlId::Dir1);
        const auto row = SendMessageW(dir1, LB_GETCOUNT, 0, 0) - 1;
        SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        open.push_back(Milliseconds([&] {
            SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(ControlId::Dir1, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(dir1));
            Pump(window);
        }));
        if (!program.empty()) {
            programIn.push_back(ProgramShows(program, big));
            programBeside.push_back(ProgramShows(program, parent));
        }
    }
    std::printf("entries %zu, runs %d (medians, ms)\n", entries, runs);
    std::printf("one pass over the folder  %8.1f\n", Median(pass));
    std::printf("one fs::ReadFolder        %8.1f\n", Median(read));
    std::printf("window made and shown in it %6.1f\n", Median(startIn));
    std::printf("folder opened from Dir1   %8.1f\n", Median(open));
    if (!program.empty()) {
        std::printf("program shows, started in it %5.1f\n", Median(programIn));
        std::printf("program shows, started beside it %5.1f\n", Median(programBeside));
    }
    return 0;
}
