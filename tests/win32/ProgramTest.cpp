// The program file itself: started as a user starts it, it opens its window with the ten controls, follows its
// folder, and EXIT ends the process with code 0. It carries its icon, its version and the manifest that names the
// processor it is built for, asks for the current common controls, says the window scales itself to each
// monitor's resolution and that it takes paths longer than MAX_PATH.
#include "ControlIds.h"
#include "ProgramFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

// The program's own message loop waits on the open folder's watch beside its messages: a model made in the
// folder it started in appears in File1 while the program sits idle, and one removed goes.
TEST(Program, FollowsTheFolderItStartedIn)
{
    struct Folder
    {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / (L"vespran-program-" + std::to_wstring(GetCurrentProcessId()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    std::wstring commandLine = L"\"" VESPRAN_EXE L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.path.c_str(),
                               &startup, &process));
    const HWND window = FindWindowOf(process.dwProcessId);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        HWND file1 = GetDlgItem(window, ControlId::File1);
        const auto countBecomes = [&](LRESULT wanted) {
            for (int i = 0; i < 200 && SendMessageW(file1, LB_GETCOUNT, 0, 0) != wanted; ++i)
                Sleep(50);
            return SendMessageW(file1, LB_GETCOUNT, 0, 0) == wanted;
        };
        EXPECT_TRUE(countBecomes(0));
        std::ofstream(folder.path / L"new.mdl") << "model";
        EXPECT_TRUE(countBecomes(1)) << "the made model never appeared";
        std::filesystem::remove(folder.path / L"new.mdl");
        EXPECT_TRUE(countBecomes(0)) << "the removed model never went";
        SendMessageW(GetDlgItem(window, ControlId::Command1), BM_CLICK, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    // The program's current folder is released with it, so the folder can go.
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The resource `id` of `type` in `module`, as bytes; empty when the program does not carry it.
std::string_view Resource(HMODULE module, int id, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr)
        return {};
    return {static_cast<const char*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
}

TEST(Program, CarriesItsIconVersionAndManifest)
{
    HMODULE program = LoadLibraryExW(VESPRAN_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);

    // The icon group: 16, 32 and 48 pixels in 16 colours, and 256 (written as 0).
#pragma pack(push, 2)
    struct IconEntry
    {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const std::string_view group = Resource(program, 1, MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(group.size(), 6u + count * sizeof(IconEntry));
    std::vector<std::pair<int, int>> sizes; // width, bits a pixel
    for (WORD i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const IconEntry*>(group.data() + 6 + i * sizeof(IconEntry));
        sizes.emplace_back(entry->width == 0 ? 256 : entry->width, entry->bitCount);
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 4}, {32, 4}, {48, 4}, {256, 32}}));

    const std::string_view manifest = Resource(program, 1, MAKEINTRESOURCEW(24)); // RT_MANIFEST
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string_view::npos);
    // Windows refuses a program whose manifest names another processor than its own.
    const std::string_view identity = manifest.substr(0, manifest.find("<description>"));
    EXPECT_NE(identity.find(sizeof(void*) == 4 ? "processorArchitecture=\"x86\"" : "processorArchitecture=\"amd64\""),
              std::string_view::npos)
        << identity;
    // Per monitor, version 2 where the system has it, version 1 before; "true" on systems that know no more.
    EXPECT_NE(
        manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"),
        std::string_view::npos);
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                            "PerMonitorV2, PerMonitor</dpiAwareness>"),
              std::string_view::npos);
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string_view::npos);
    FreeLibrary(program);

    const DWORD size = GetFileVersionInfoSizeW(VESPRAN_EXE, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(VESPRAN_EXE, 0, size, info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                               reinterpret_cast<void**>(&version), &length));
    EXPECT_EQ(std::wstring(version), VESPRAN_VERSION);
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

} // namespace
