// The window built: its controls at their places in twips, their fonts and colours, the tab order, and the
// routing of each control's notifications to its handler.
#include "MainWindow.h"

#include "ControlIds.h"
#include "Twips.h"
#include "WindowFont.h"

#include <commctrl.h>

namespace {

constexpr wchar_t ClassName[] = L"vespran";
constexpr wchar_t Title[] = L"VESPRAN - TAVO Model View Utility";
constexpr COLORREF Grey = RGB(192, 192, 192);
// A caption without a system menu: no close, minimise or maximise button.
constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION;

std::wstring CurrentFolder()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    static const bool registered = [&] {
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        // The program file's icon (resource 1); a test program has none and gets the system's.
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance, ScreenDpi dpi) : dpi_(dpi), Label4(13.8, dpi.y)
{
    RegisterWindowClass(instance, &MainWindow::WindowProc);
    grey_ = CreateSolidBrush(Grey);
    listFont_ = CreateWindowFont(7.8, dpi_.y);
    buttonFont_ = CreateWindowFont(12, dpi_.y);
    text1Font_ = CreateWindowFont(18, dpi_.y);
    label3Font_ = CreateWindowFont(9.6, dpi_.y);

    const Twips twips(dpi_.x, dpi_.y);
    RECT frame = twips.rect(108, 360, 4332, 4620);
    AdjustWindowRectEx(&frame, FrameStyle, FALSE, 0);
    CreateWindowExW(0, ClassName, Title, FrameStyle, frame.left, frame.top, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, instance, this);
    SetClassLongPtrW(window_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(grey_));
    createControls(instance);
}

MainWindow::~MainWindow()
{
    if (window_ != nullptr) {
        ended_ = true;
        DestroyWindow(window_);
    }
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(grey_), static_cast<HGDIOBJ>(listFont_), static_cast<HGDIOBJ>(buttonFont_),
          static_cast<HGDIOBJ>(text1Font_), static_cast<HGDIOBJ>(label3Font_)})
        DeleteObject(object);
}

void MainWindow::createControls(HINSTANCE instance)
{
    const Twips twips(dpi_.x, dpi_.y);
    const auto make = [&](const wchar_t* kind, const wchar_t* text, DWORD style, DWORD exStyle, int id, RECT box,
                          HFONT font) {
        HWND control = CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                                       box.right - box.left, box.bottom - box.top, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    };
    constexpr DWORD Button = BS_PUSHBUTTON | WS_TABSTOP; // never BS_DEFPUSHBUTTON: there is no default button
    constexpr DWORD List = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD Label = SS_LEFT | SS_NOPREFIX;
    const std::wstring folder = CurrentFolder();

    // Created in the order of the window's table.
    Command2 =
        make(WC_BUTTONW, L"SEND", Button, 0, ControlId::Command2, twips.rect(3120, 1560, 1095, 495), buttonFont_);
    Text1 = make(WC_EDITW, L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, WS_EX_CLIENTEDGE, ControlId::Text1,
                 twips.rect(3120, 2640, 1092, 552), text1Font_);
    // A drop-down's height includes its open list; its closed height is set below through its field.
    const RECT drive1Box = twips.rect(120, 840, 2772, 288);
    RECT drive1Open = drive1Box;
    drive1Open.bottom += twips.y(2400);
    HWND drive1 = make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, ControlId::Drive1, drive1Open,
                       listFont_);
    HWND dir1 = make(WC_LISTBOXW, L"", List | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, WS_EX_CLIENTEDGE, ControlId::Dir1,
                     twips.rect(120, 1320, 2772, 2400), listFont_);
    HWND file1 =
        make(WC_LISTBOXW, L"", List, WS_EX_CLIENTEDGE, ControlId::File1, twips.rect(120, 3840, 2772, 624), listFont_);
    Command1 = make(WC_BUTTONW, L"EXIT", Button, 0, ControlId::Command1, twips.rect(3120, 840, 1095, 495), buttonFont_);
    Label3 = make(WC_STATICW, L"Highlight MDL file, enter new   Distance value, click SEND. ", Label, 0,
                  ControlId::Label3, twips.rect(600, 120, 3012, 492), label3Font_);
    Label2 = make(WC_STATICW, L"New:", Label, 0, ControlId::Label2, twips.rect(3360, 2280, 612, 252), buttonFont_);
    Label1 = make(WC_STATICW, L"Current:", Label, 0, ControlId::Label1, twips.rect(3120, 3360, 972, 252), buttonFont_);
    HWND label4 = make(WC_STATICW, L"", Label, 0, ControlId::Label4, twips.rect(3120, 3720, 1092, 732), listFont_);

    // The closed drop-down takes the height of its box: its field is grown or shrunk by what it lacks.
    const int wanted = drive1Box.bottom - drive1Box.top;
    for (int pass = 0; pass < 2; ++pass) {
        RECT closed{};
        GetWindowRect(drive1, &closed);
        const auto field = static_cast<int>(SendMessageW(drive1, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        SendMessageW(drive1, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + wanted - (closed.bottom - closed.top));
    }
    Drive1.attach(drive1, folder);
    Dir1.attach(dir1, folder);
    File1.attach(file1, Dir1.path());
    Label4.attach(label4);

    // The tab order is the order of the children: Drive1, Dir1, File1, Text1, Command2, Command1; the labels,
    // which never take the focus, stay behind them.
    HWND previous = HWND_TOP;
    for (HWND control : {drive1, dir1, file1, Text1, Command2, Command1}) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

void MainWindow::show(int showCommand)
{
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    // Activation puts the focus on Drive1; where the system did not activate the window, it goes there now.
    HWND drive1 = GetDlgItem(window_, ControlId::Drive1);
    if (GetFocus() != drive1)
        SetFocus(drive1);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control != Label1 && control != Label2 && control != Label3)
            break;
        SetBkColor(reinterpret_cast<HDC>(wParam), Grey);
        return reinterpret_cast<LRESULT>(grey_);
    }
    case WM_MEASUREITEM:
        // Dir1 asks while it is created; DirList sets the height the rows really take once the font is in.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == ControlId::Dir1) {
            Dir1.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        onActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
        // A close request that still reaches the window ends the program the way EXIT does.
        if (!ended_)
            EndProgram();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Each control event to its handler.
void MainWindow::onCommand(int id, unsigned code)
{
    if (ended_)
        return;
    switch (id) {
    case ControlId::Drive1:
        if (code == CBN_SELCHANGE)
            Drive1_Change();
        else if (code == CBN_SETFOCUS && !restoringFocus_)
            Drive1_GotFocus();
        break;
    case ControlId::Dir1:
        if (code == LBN_DBLCLK)
            Dir1.openHighlighted();
        else if (code == DirListChanged)
            Dir1_Change();
        else if (code == LBN_SETFOCUS && !restoringFocus_)
            Dir1_GotFocus();
        break;
    case ControlId::File1:
        if (code == LBN_SELCHANGE)
            File1_Click();
        break;
    case ControlId::Text1:
        if (code == EN_CHANGE)
            Text1_Change();
        break;
    case ControlId::Command1:
        if (code == BN_CLICKED)
            Command1_Click();
        break;
    case ControlId::Command2:
        if (code == BN_CLICKED)
            Command2_Click();
        break;
    default:
        break; // IDOK and IDCANCEL, which Enter and Escape send, press nothing
    }
}

// A window of its own keeps no focus across its deactivation, so the control that had it gets it back. That
// is no new taking of the focus, within the window, and so raises no GotFocus; the first activation puts it on
// Drive1, first in the tab order, and does.
void MainWindow::onActivate(bool active)
{
    if (!active) {
        HWND focus = GetFocus();
        focusToRestore_ = focus != nullptr && IsChild(window_, focus) ? focus : nullptr;
        return;
    }
    restoringFocus_ = focusToRestore_ != nullptr;
    SetFocus(focusToRestore_ != nullptr ? focusToRestore_ : GetDlgItem(window_, ControlId::Drive1));
    restoringFocus_ = false;
}
