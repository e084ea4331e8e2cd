// The window built from the window's table (WindowTable.h), with the styles only the Windows controls need,
// and the routing of each control's notifications to its handler.
#include "MainWindow.h"

#include "AccessibleName.h"
#include "ControlIds.h"
#include "TwipsToPixels.h"
#include "TypeAhead.h"
#include "WideText.h"
#include "WindowFont.h"
#include "WindowTable.h"

#include "Path.h"

#include <commctrl.h>

namespace {

const std::wstring ClassName = WideFromUtf8(layout::Window.name);
// A caption without a system menu: no close, minimise or maximise button.
constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION;

// Each control's identifier with its row of the table.
struct Row
{
    int id;
    const layout::Control& control;
};
constexpr Row Rows[] = {
    {ControlId::Command2, layout::Command2}, {ControlId::Text1, layout::Text1},
    {ControlId::Drive1, layout::Drive1},     {ControlId::Dir1, layout::Dir1},
    {ControlId::File1, layout::File1},       {ControlId::Command1, layout::Command1},
    {ControlId::Label3, layout::Label3},     {ControlId::Label2, layout::Label2},
    {ControlId::Label1, layout::Label1},     {ControlId::Label4, layout::Label4},
};

int IdOf(const layout::Control& control)
{
    for (const Row& row : Rows)
        if (&row.control == &control)
            return row.id;
    return 0;
}

const layout::Control* RowOf(int id)
{
    for (const Row& row : Rows)
        if (row.id == id)
            return &row.control;
    return nullptr;
}

COLORREF Colour(const layout::Rgb& rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

RECT PixelRect(const layout::TwipsToPixels& twips, const layout::TwipsBox& box)
{
    const layout::PixelBox pixels = twips.box(box);
    return RECT{pixels.left, pixels.top, pixels.right, pixels.bottom};
}

// Posted to the window when the open folder's thread has found something (FolderModel).
constexpr UINT FolderAnswer = WM_APP + 1;
// Posted to the window when a read of the drives that outlasted the answer wait has answered (DriveList).
constexpr UINT DrivesRead = WM_APP + 4;
// Posted to the window when a file call the editor waits for has answered. Far from the folder's messages,
// so that the messages other parts of the window post never take its number.
constexpr UINT EditorAnswered = WM_APP + 16;

// A drop-down's height includes its open list, which reaches this far below its closed box.
constexpr int DropDownTwips = 2400;

RECT OpenDropDown(const layout::TwipsToPixels& twips, const layout::Control& row)
{
    RECT open = PixelRect(twips, row.box);
    open.bottom += twips.y(DropDownTwips);
    return open;
}

// The closed drop-down takes the height of its box: its field is grown or shrunk by what it lacks.
void FitClosedHeight(HWND dropDown, const RECT& box)
{
    const int wanted = box.bottom - box.top;
    for (int pass = 0; pass < 2; ++pass) {
        RECT closed{};
        GetWindowRect(dropDown, &closed);
        const auto field = static_cast<int>(SendMessageW(dropDown, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        SendMessageW(dropDown, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     field + wanted - (closed.bottom - closed.top));
    }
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
        windowClass.lpszClassName = ClassName.c_str();
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance, ScreenDpi dpi)
    : dpi_(dpi), fonts_(std::make_unique<WindowFonts>(dpi.y)), Label4(layout::Label4.points, dpi.y),
      // The window exists before any file call can start, and the bell is silenced before it goes.
      editorBell_(std::make_shared<fs::Doorbell>([this] { PostMessageW(window_, EditorAnswered, 0, 0); })),
      editor_(editorBell_)
{
    RegisterWindowClass(instance, &MainWindow::WindowProc);
    grey_ = CreateSolidBrush(Colour(layout::Window.background));

    const layout::TwipsToPixels twips(dpi_.x, dpi_.y);
    RECT frame = PixelRect(twips, layout::Window.client);
    AdjustWindowRectEx(&frame, FrameStyle, FALSE, 0);
    CreateWindowExW(0, ClassName.c_str(), WideFromUtf8(layout::Window.title).c_str(), FrameStyle, frame.left, frame.top,
                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
    SetClassLongPtrW(window_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(grey_));
    createControls(instance);
}

MainWindow::~MainWindow()
{
    if (window_ != nullptr) {
        ended_ = true;
        DestroyWindow(window_);
    }
    DeleteObject(grey_);
}

void MainWindow::createControls(HINSTANCE instance)
{
    const layout::TwipsToPixels twips(dpi_.x, dpi_.y);
    const auto makeAt = [&](const RECT& box, const layout::Control& row, const wchar_t* kind, DWORD style,
                            DWORD exStyle) {
        if (!row.enabled)
            style |= WS_DISABLED;
        if (layout::TakesFocus(row.kind))
            style |= WS_TABSTOP;
        HWND control = CreateWindowExW(exStyle, kind, WideFromUtf8(row.text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                       box.left, box.top, box.right - box.left, box.bottom - box.top, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(row))), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->at(row.points)), FALSE);
        return control;
    };
    const auto make = [&](const layout::Control& row, const wchar_t* kind, DWORD style, DWORD exStyle) {
        return makeAt(PixelRect(twips, row.box), row, kind, style, exStyle);
    };
    // Never BS_DEFPUSHBUTTON: there is no default button. A push button is drawn in the system's face colour,
    // which is the system colour the table gives the buttons, so they need nothing more.
    constexpr DWORD Button = BS_PUSHBUTTON;
    // Lists that hold no names, drawn from the folder model (DirList.h, FileList.h).
    // They hand typed characters to the window (WM_CHARTOITEM), which finds the row from the model.
    constexpr DWORD List =
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_WANTKEYBOARDINPUT;
    constexpr DWORD Label = SS_LEFT | SS_NOPREFIX;
    const std::wstring folder = WideFromUtf8(fs::CurrentFolder());

    // Created in the order of the window's table.
    Command2 = make(layout::Command2, WC_BUTTONW, Button, 0);
    Text1 = make(layout::Text1, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    // A drop-down's height includes its open list; its closed height is set below through its field.
    HWND drive1 =
        makeAt(OpenDropDown(twips, layout::Drive1), layout::Drive1, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0);
    HWND dir1 = make(layout::Dir1, WC_LISTBOXW, List, WS_EX_CLIENTEDGE);
    HWND file1 = make(layout::File1, WC_LISTBOXW, List, WS_EX_CLIENTEDGE);
    Command1 = make(layout::Command1, WC_BUTTONW, Button, 0);
    Label3 = make(layout::Label3, WC_STATICW, Label, 0);
    Label2 = make(layout::Label2, WC_STATICW, Label, 0);
    Label1 = make(layout::Label1, WC_STATICW, Label, 0);
    HWND label4 = make(layout::Label4, WC_STATICW, Label, 0);

    FitClosedHeight(drive1, PixelRect(twips, layout::Drive1.box));
    Folder.attach(window_, FolderAnswer);
    Drive1.attach(drive1, folder, window_, DrivesRead);
    Dir1.attach(dir1, Folder, Drive1.drives(), folder, dpi_.y);
    File1.attach(file1, Folder);
    Label4.attach(label4);
    SetUpAccessibility();

    // The tab order is the order of the children, which the table's tab order gives; the labels, which never
    // take the focus, come last.
    HWND previous = HWND_TOP;
    for (const layout::Control* row : layout::InTabOrder()) {
        HWND control = GetDlgItem(window_, IdOf(*row));
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

// What assistive technology says for each control. The buttons and the labels speak their own texts; the
// lists have none of their own and get a fixed name, the New box its label's text. The drop-down is named
// for what it is, as every drop-down here is, and speaks the shown drive as its value.
void MainWindow::SetUpAccessibility()
{
    HWND drive1 = GetDlgItem(window_, ControlId::Drive1);
    SpeakAs(drive1, {WideFromUtf8(layout::spoken::Drive1Name), {}, {}, [drive1] { return WideControlText(drive1); }});
    // The lists hold no texts of their own, so their rows are named by what they show.
    SpeakAs(GetDlgItem(window_, ControlId::Dir1),
            {WideFromUtf8(layout::spoken::Dir1Name), {}, [this](long row) { return Dir1.rowText(row); }, {}});
    SpeakAs(GetDlgItem(window_, ControlId::File1),
            {WideFromUtf8(layout::spoken::File1Name), {}, [this](long row) { return File1.rowText(row); }, {}});
    SpeakAs(Text1, {WideFromUtf8(layout::Label2.text), {}, {}, {}});
    // A fixed name would hide the result's text, so the result label is only described.
    SpeakAs(GetDlgItem(window_, ControlId::Label4), {{}, WideFromUtf8(layout::spoken::Label4Description), {}, {}});
}

void MainWindow::followWindowDpi()
{
    const ScreenDpi dpi = WindowDpi(window_);
    if (dpi == dpi_)
        return;
    RECT frame{};
    GetWindowRect(window_, &frame);
    changeDpi(dpi, frame);
}

// Every control goes to its box at the new resolution with its font at the new size, the folder pictures too;
// what the controls hold (the lists' rows and selection, the New box's text, Label4's text) stays, Label4's
// text fitted to its new box again. The frame goes where the system suggests, and its client area takes the
// table's size at the new resolution.
void MainWindow::changeDpi(ScreenDpi dpi, const RECT& suggested)
{
    dpi_ = dpi;
    const layout::TwipsToPixels twips(dpi_.x, dpi_.y);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT wanted = PixelRect(twips, layout::Window.client);
    RECT client{};
    GetClientRect(window_, &client);
    RECT frame{};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + (wanted.right - wanted.left) - client.right,
                 frame.bottom - frame.top + (wanted.bottom - wanted.top) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The old fonts go once no control uses them.
    auto fonts = std::make_unique<WindowFonts>(dpi_.y);
    for (const Row& row : Rows) {
        HWND control = GetDlgItem(window_, row.id);
        const RECT box =
            &row.control == &layout::Drive1 ? OpenDropDown(twips, row.control) : PixelRect(twips, row.control.box);
        SetWindowPos(control, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (&row.control != &layout::Label4)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->at(row.control.points)), TRUE);
    }
    fonts_ = std::move(fonts);
    FitClosedHeight(GetDlgItem(window_, ControlId::Drive1), PixelRect(twips, layout::Drive1.box));
    Dir1.fitTo(dpi_.y);
    File1.fitRows();
    Label4.setDpi(dpi_.y);
    InvalidateRect(window_, nullptr, TRUE);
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
        self->editorBell_->silence();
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
        // A label with a colour of its own in the table is painted in it; the others keep the system's.
        const layout::Control* row = RowOf(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (row == nullptr || row->background.source != layout::BackgroundSource::Fixed)
            break;
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, Colour(row->background.colour));
        SetDCBrushColor(dc, Colour(row->background.colour));
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_MEASUREITEM:
        // The lists ask while they are created; each sets the height its rows really take once its font is in.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == ControlId::Dir1) {
            Dir1.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        if (wParam == ControlId::File1) {
            File1.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_CHARTOITEM: {
        // -2: the list does nothing more with the character.
        const auto list = reinterpret_cast<HWND>(lParam);
        const auto selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        const auto typed = static_cast<wchar_t>(LOWORD(wParam));
        int row = -1;
        if (GetDlgCtrlID(list) == ControlId::Dir1)
            row = RowTypedTo(typed, selected, count, [this](int at) { return Dir1.rowText(at); });
        else if (GetDlgCtrlID(list) == ControlId::File1)
            row = RowTypedTo(typed, selected, count, [this](int at) { return File1.rowText(at); });
        return row >= 0 ? row : -2;
    }
    case FolderAnswer:
        Folder_Answer();
        return 0;
    case EditorAnswered:
        if (!ended_)
            Editor_Answered();
        return 0;
    case DrivesRead:
        if (!ended_)
            Drive1_DrivesRead();
        return 0;
    case WM_DPICHANGED:
        changeDpi(ScreenDpi{LOWORD(wParam), HIWORD(wParam)}, *reinterpret_cast<const RECT*>(lParam));
        return 0;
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
        else if (code == CBN_DROPDOWN)
            Drive1_DropDown();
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
        if (code == LBN_SELCHANGE) {
            File1.selectionMoved();
            File1_Click();
        }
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
