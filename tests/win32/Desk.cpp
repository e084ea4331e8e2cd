#include "Desk.h"

#include "ControlIds.h"
#include "LongFormFiles.h"
#include "MessageLoop.h"
#include "SampleModels.h"
#include "WideText.h"

#include <vector>

namespace stdfs = std::filesystem;

namespace {

// How long a test waits for the drives' read, which nothing but a mount that does not answer keeps past a moment.
constexpr int DrivesWait = 60000;

ScreenDpi TestDpi()
{
    // As the program's manifest declares it: the window converts its twips at the screen's real resolution.
    SetProcessDPIAware();
    // Read after the call above, since Windows tells a process that is not DPI aware 96 whatever
    // the screen has.
    return ReadScreenDpi();
}

// Where `read` differs from `expected`: empty when the length and every byte match.
std::string Difference(const std::vector<std::uint8_t>& read, const std::vector<std::uint8_t>& expected)
{
    // Lengths are settled first, so the loop can index both vectors with one bound. Only the first
    // differing byte is reported.
    if (read.size() != expected.size())
        return "length " + std::to_string(read.size()) + " instead of " + std::to_string(expected.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i] != expected[i])
            return "byte " + std::to_string(i) + " differs";
    return {};
}

} // namespace

TempFolder::TempFolder()
{
    static int made = 0;
    path_ = stdfs::temp_directory_path() /
            (L"vespran-win32-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made));
    // A run that was cut short may have left a folder of the same name, as process ids are reused.
    longform::RemoveTree(path_);
    longform::MakeFolders(stdfs::temp_directory_path(), path_);
}

TempFolder::~TempFolder()
{
    // The window may still hold the folder as the process's current one.
    SetCurrentDirectoryW(stdfs::temp_directory_path().c_str());
    longform::RemoveTree(path_);
}

stdfs::path TempFolder::model(const std::wstring& relative, std::int32_t marker, std::int32_t distance,
                              std::int64_t length) const
{
    const stdfs::path file = at(relative);
    longform::MakeFolders(path_, file.parent_path());
    samples::WriteSampleModel(longform::LongForm(file), marker, distance, length);
    // The plain path is returned although the file was written through the long form: ReadBytes
    // and WrongBytes add the prefix themselves, and it must not be added twice.
    return file;
}

std::string WrongBytes(const stdfs::path& file, std::int32_t marker, std::int32_t distance, std::int64_t length)
{
    std::error_code error;
    // Checked on its own because ReadBytes gives no bytes for a missing file, which would
    // otherwise be reported as a wrong length. The error argument keeps the check from throwing.
    if (!stdfs::is_regular_file(longform::LongForm(file), error))
        return "no file " + file.string();
    return Difference(ReadBytes(file), samples::SampleBytes(marker, distance, length));
}

Desk::Desk(const stdfs::path& folder, std::optional<ScreenDpi> dpi)
    : window((SetCurrentDirectoryW(folder.c_str()), GetModuleHandleW(nullptr)), dpi.value_or(TestDpi()))
{
    window.show(SW_SHOWNORMAL);
    SetForegroundWindow(window.handle());
    pump();
    // A busy machine may keep the drives' read past the window's wait; the drives then come a moment later. So
    // may a mount anywhere on the machine that is slow to answer, since Wine's read of each drive stats every
    // mount point: another test's stalling file system, for as long as that test holds its root.
    waitFor([this] { return offersTheSystemsDrives(); }, DrivesWait);
}

std::wstring Desk::modelPath() const
{
    return WideFromUtf8(window.editor().modelPath());
}

void Desk::pump()
{
    int code = 0;
    if (!RunOnce(window, 0, code))
        exitCode_ = code;
}

bool Desk::waitFor(const std::function<bool()>& done, int milliseconds)
{
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    int code = 0;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // wait of 0, and one met by the last turn of the loop still counts.
    while (!done()) {
        if (GetTickCount64() >= until)
            return false;
        if (!RunOnce(window, 50, code))
            exitCode_ = code;
    }
    return true;
}

std::optional<int> Desk::exitCode()
{
    // Runs the loop first, so that an end still waiting in the message queue is seen. The result
    // stays empty while the program is running.
    pump();
    return exitCode_;
}

std::wstring Desk::label4() const
{
    return WideControlText(control(ControlId::Label4));
}

std::wstring Desk::text1() const
{
    return WideControlText(control(ControlId::Text1));
}

bool Desk::text1Enabled() const
{
    return IsWindowEnabled(control(ControlId::Text1)) != FALSE;
}

std::string Desk::focusName() const
{
    // In the order of the control ids, which must run without gaps from Command2 to Label4: the id
    // less Command2 is the index, so Command2 itself gives 0. Reordering the ids means reordering
    // this table.
    static const char* const names[] = {"Command2", "Text1",  "Drive1", "Dir1",   "File1",
                                        "Command1", "Label3", "Label2", "Label1", "Label4"};
    HWND focus = GetFocus();
    if (focus == nullptr || GetParent(focus) != window.handle())
        return {};
    const int id = GetDlgCtrlID(focus);
    return id >= ControlId::Command2 && id <= ControlId::Label4 ? names[id - ControlId::Command2] : std::string();
}

// The lists hold no texts (LBS_NODATA): the rows are read as each list draws them, as many as the list box
// has rows.
std::vector<std::wstring> Desk::file1Names() const
{
    std::vector<std::wstring> names;
    const auto count = SendMessageW(control(ControlId::File1), LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row)
        names.push_back(window.file1().rowText(row));
    return names;
}

std::wstring Desk::dir1Text(int row) const
{
    // A row past the end gives an empty text instead of asking the list object for a row it does
    // not have.
    if (row >= SendMessageW(control(ControlId::Dir1), LB_GETCOUNT, 0, 0))
        return {};
    return window.dir1().rowText(row);
}

namespace {

// The row of `list` whose text `text` is, or -1.
template <typename RowText> int RowShowing(HWND list, const std::wstring& text, RowText rowText)
{
    // The comparison is exact, case included, and the first match wins. LB_FINDSTRING is no help
    // here, as the list boxes hold no texts to search.
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row)
        if (rowText(row) == text)
            return row;
    return -1;
}

} // namespace

namespace {

std::wstring ComboItem(HWND combo, LRESULT index)
{
    const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index of CB_ERR, which drive1Shown passes on when nothing is selected, ends here with an
    // empty text.
    if (length < 0)
        return {};
    // The reported length leaves out the closing null that CB_GETLBTEXT writes, so the buffer has
    // one more character, cut off again below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

std::vector<std::wstring> Desk::drive1Items() const
{
    HWND combo = control(ControlId::Drive1);
    std::vector<std::wstring> items;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index)
        items.push_back(ComboItem(combo, index));
    return items;
}

std::wstring Desk::drive1Shown() const
{
    HWND combo = control(ControlId::Drive1);
    return ComboItem(combo, SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

bool Desk::offersTheSystemsDrives() const
{
    std::wstring offered;
    for (const std::wstring& item : drive1Items())
        offered += item.substr(0, 1);
    std::wstring system;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if ((drives >> i) & 1)
            system += static_cast<wchar_t>(L'A' + i);
    return offered == system;
}

void Desk::dropDownDrive1()
{
    // The control itself tells the window it drops down (CBN_DROPDOWN), as it does for a click.
    SendMessageW(control(ControlId::Drive1), CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    SendMessageW(control(ControlId::Drive1), CB_SHOWDROPDOWN, FALSE, 0);
    pump();
    waitFor([this] { return offersTheSystemsDrives(); }, DrivesWait);
}

bool Desk::chooseDrive(wchar_t letter)
{
    HWND combo = control(ControlId::Drive1);
    const wchar_t prefix[] = {letter, L':', 0};
    // Matches the start of an item, so "C:" finds the drive whatever label follows the colon; -1
    // searches from the first item.
    const auto index = SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
    if (index == CB_ERR)
        return false;
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(ControlId::Drive1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    // True means only that the drive was listed; whether it opened shows in Label4 and the lists.
    return true;
}

bool Desk::openFolder(const std::wstring& text, bool byEnter)
{
    HWND list = control(ControlId::Dir1);
    // Rows for the open path stand above the subfolders, so a subfolder that shares its name with
    // an ancestor is not reached: the ancestor's row is found first.
    const int row = RowShowing(list, text, [this](int at) { return window.dir1().rowText(at); });
    if (row < 0)
        return false;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // Enter goes through the focus and the message loop like a real key, while the double-click is
    // delivered straight to the window as the list's notification.
    if (byEnter) {
        SetFocus(list);
        key(VK_RETURN);
    } else {
        SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(ControlId::Dir1, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
    }
    return true;
}

std::vector<std::uint8_t> ReadBytes(const stdfs::path& file)
{
    return longform::ReadFile(file);
}

// Builds the expected file from the bytes `before` the write: `written` stands at 4264 to 4267,
// lowest byte first, and all else is unchanged. For 4321, which is 0x10E1, these are E1 10 00 00.
// A file of 100 bytes is expected to grow to 4268, with zeros from 100 up to 4263.
std::string WrongWrite(const std::vector<std::uint8_t>& before, const stdfs::path& file, std::int32_t written)
{
    std::vector<std::uint8_t> expected = before;
    if (expected.size() < 4268)
        expected.resize(4268, 0);
    for (int i = 0; i < 4; ++i)
        expected[4264 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(written) >> (8 * i));
    return Difference(ReadBytes(file), expected);
}

bool Desk::click(const std::wstring& name)
{
    HWND list = control(ControlId::File1);
    const int row = RowShowing(list, name, [this](int at) { return window.file1().rowText(at); });
    if (row < 0)
        return false;
    // A click puts the focus on the list before it selects.
    SetFocus(list);
    // LB_SETCURSEL selects without notifying the parent, hence the LBN_SELCHANGE that follows.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(ControlId::File1, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return true;
}

void Desk::type(const std::wstring& text)
{
    // Replaces the whole text, and does so even when Text1 is disabled; a test that cares asks
    // text1Enabled() itself.
    SendMessageW(control(ControlId::Text1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Desk::send()
{
    SendMessageW(control(ControlId::Command2), BM_CLICK, 0, 0);
}

void Desk::exit()
{
    SendMessageW(control(ControlId::Command1), BM_CLICK, 0, 0);
}

void Desk::key(WPARAM virtualKey, bool shift)
{
    // The dialog manager reads Shift from the thread's key state, as it does for a real key.
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit marks a key as down.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        // A key release carries the bits for "was down" and "going up" besides the repeat count of
        // 1.
        const LPARAM flags = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1;
        // Posted, not sent, because the dialog manager handles only messages taken from the queue.
        // The focus is asked for anew each time: a key press such as Tab may move it, and the
        // release then goes to the new control.
        PostMessageW(GetFocus(), message, virtualKey, flags);
        pump();
    }
    // Shift is let go at the end, so it does not carry over into the next key or click.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}
