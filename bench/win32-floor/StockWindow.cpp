// The floor the Windows program's start-up is measured against: the same frame and the same ten controls (one
// combo box, two list boxes, one edit box, two buttons, four labels) in the same places, made with the
// Windows API and nothing else. Its file list is filled before the window shows, by one FindFirstFileW loop
// over the current folder's "*.mdl" files; every other control shows a fixed text.
#include "TwipsToPixels.h"
#include "WindowTable.h"

#include <windows.h>

namespace {

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Make(HWND parent, const layout::TwipsToPixels& twips, const layout::Control& row, const wchar_t* kind, DWORD style,
          const wchar_t* text)
{
    const layout::PixelBox box = twips.box(row.box);
    int height = box.bottom - box.top;
    if (row.kind == layout::ControlKind::DriveList)
        height += twips.y(2400); // a drop-down's height includes its open list
    return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top, box.right - box.left,
                           height, parent, nullptr, nullptr, nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frameClass.lpszClassName = L"stock";
    RegisterClassW(&frameClass);

    HDC screen = GetDC(nullptr);
    const layout::TwipsToPixels twips(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    const layout::PixelBox client = twips.box(layout::Window.client);
    RECT frame{client.left, client.top, client.right, client.bottom};
    constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRectEx(&frame, FrameStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, L"stock", L"stock", FrameStyle, frame.left, frame.top, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);

    constexpr DWORD List = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
    HWND drive = Make(window, twips, layout::Drive1, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, L"");
    SendMessageW(drive, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"c:"));
    SendMessageW(drive, CB_SETCURSEL, 0, 0);
    HWND dirs = Make(window, twips, layout::Dir1, L"LISTBOX", List, L"");
    SendMessageW(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"."));
    HWND files = Make(window, twips, layout::File1, L"LISTBOX", List | LBS_SORT, L"");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*.mdl", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    Make(window, twips, layout::Text1, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER, L"");
    Make(window, twips, layout::Command2, L"BUTTON", BS_PUSHBUTTON, L"SEND");
    Make(window, twips, layout::Command1, L"BUTTON", BS_PUSHBUTTON, L"EXIT");
    Make(window, twips, layout::Label1, L"STATIC", SS_LEFT, L"Current:");
    Make(window, twips, layout::Label2, L"STATIC", SS_LEFT, L"New:");
    Make(window, twips, layout::Label3, L"STATIC", SS_LEFT, L"Label3");
    Make(window, twips, layout::Label4, L"STATIC", SS_LEFT, L"");

    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
