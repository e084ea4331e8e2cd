// What the Windows window tests share: a temporary folder of real models, and the real window opened in it,
// driven with the messages its controls send and the keys the message loop takes (Desk).
#pragma once

#include "MainWindow.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end. Its models
// are made and read through the long form, so that their paths may hold any name at any depth.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path at(const std::wstring& relative) const { return path_ / relative; }

    // A sample model of `length` bytes at `relative`, folders created as needed: "t.\\m.mdl" is a model in the
    // folder "t.", not in "t".
    std::filesystem::path model(const std::wstring& relative, std::int32_t marker, std::int32_t distance,
                                std::int64_t length = 8192) const;

private:
    std::filesystem::path path_;
};

// What is wrong with the file at `file` against a sample model holding `marker` and `distance` over `length`
// bytes: empty when every byte and the length are as expected.
std::string WrongBytes(const std::filesystem::path& file, std::int32_t marker, std::int32_t distance,
                       std::int64_t length = 8192);

// The bytes of `file`, empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);

// What is wrong with `file` against `before` with `written` as its Distance: the four bytes at 4264 and, for a
// file that ended before 4268, the file grown to 4268 bytes with zeros. Empty when every byte is right.
std::string WrongWrite(const std::vector<std::uint8_t>& before, const std::filesystem::path& file,
                       std::int32_t written);

// What the user and the program see after an event, for comparing with one expectation at a time in a
// GoogleTest case.
#define EXPECT_SHOWN(desk, wantedLabel4, wantedEnabled, wantedText)                                                    \
    do {                                                                                                               \
        EXPECT_EQ((desk).label4(), std::wstring(wantedLabel4));                                                        \
        EXPECT_EQ((desk).text1Enabled(), wantedEnabled);                                                               \
        EXPECT_EQ((desk).text1(), std::wstring(wantedText));                                                           \
    } while (false)

// A drive letter of this machine's, made for a test and removed again (DefineDosDeviceW): a drive that comes
// and goes while the window is open, as a stick does.
class MadeDrive
{
public:
    // A letter that no drive has now, or 0.
    MadeDrive()
    {
        for (wchar_t candidate = L'Y'; candidate > L'M' && letter_ == 0; --candidate)
            if ((GetLogicalDrives() & (1u << (candidate - L'A'))) == 0)
                letter_ = candidate;
    }
    MadeDrive(const MadeDrive&) = delete;
    MadeDrive& operator=(const MadeDrive&) = delete;
    ~MadeDrive() { remove(); }

    wchar_t letter() const { return letter_; }
    // The drive's text in Drive1: the letter and its colon, with no label (a mapped folder has none).
    std::wstring text() const { return std::wstring{letter_, L':'}; }
    bool exists() const { return letter_ != 0 && (GetLogicalDrives() & (1u << (letter_ - L'A'))) != 0; }

    // Makes the drive, its root being `folder`; false when no drive can be made here.
    bool make(const std::filesystem::path& folder)
    {
        made_ = letter_ != 0 && DefineDosDeviceW(0, text().c_str(), folder.wstring().c_str()) && exists();
        return made_;
    }
    void remove()
    {
        if (made_)
            DefineDosDeviceW(DDD_REMOVE_DEFINITION, text().c_str(), nullptr);
        made_ = false;
    }

private:
    wchar_t letter_ = 0;
    bool made_ = false;
};

// The window opened in `folder` (the process's current folder while it is created), shown and focused, laid
// out at `dpi` (the screen's resolution unless given), with the drives the system has offered in Drive1.
class Desk
{
public:
    explicit Desk(const std::filesystem::path& folder, std::optional<ScreenDpi> dpi = {});

    HWND control(int id) const { return GetDlgItem(window.handle(), id); }
    // The window-level values, ModelPath in UTF-16 as the window's controls hold names.
    std::wstring modelPath() const;
    bool modelAccepted() const { return window.editor().modelAccepted(); }
    std::optional<std::int32_t> newDistance() const { return window.editor().newDistance(); }
    std::wstring label4() const;
    std::wstring text1() const;
    bool text1Enabled() const;
    // The name of the control that has the focus, e.g. "Dir1"; empty when none of the ten has it.
    std::string focusName() const;
    std::vector<std::wstring> file1Names() const;
    std::wstring dir1Text(int row) const;

    // The items of Drive1 and the one it shows (empty when none).
    std::vector<std::wstring> drive1Items() const;
    std::wstring drive1Shown() const;
    // Whether Drive1 offers the drives the system has now, by their letters in order.
    bool offersTheSystemsDrives() const;
    // Drops Drive1's list down and closes it again, as a click on its arrow does, and waits for the drives
    // the system has now to be offered: a busy machine may keep the drives' read past the window's wait.
    void dropDownDrive1();
    // Chooses the drive `letter` in Drive1 as the user's choice does: its selection, then CBN_SELCHANGE.
    bool chooseDrive(wchar_t letter);
    // Highlights the row of Dir1 showing `text` and opens it with a double-click, or with Enter through the
    // message loop.
    bool openFolder(const std::wstring& text, bool byEnter = false);
    // Selects `name` in File1 as a click does: its selection, then LBN_SELCHANGE.
    bool click(const std::wstring& name);
    // Sets the New box's text, which sends EN_CHANGE.
    void type(const std::wstring& text);
    void send();
    void exit();

    // A key pressed and released on the focused control, through the program's message loop.
    void key(WPARAM virtualKey, bool shift = false);

    // Runs the queued messages, and the folder's changes when its watch is signalled, through the program's
    // message loop.
    void pump();
    // Runs the message loop until `done` holds, for up to `milliseconds`; false when it never did.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 5000);
    // The code the program ended with, once WM_QUIT came; empty while it runs.
    std::optional<int> exitCode();

    MainWindow window;

private:
    std::optional<int> exitCode_;
};
