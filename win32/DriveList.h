// The drive list: a drop-down list (CBS_DROPDOWNLIST) of the machine's drives, each with its volume label,
// showing the chosen one. The window owns the control; this fills it and reads it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DriveList
{
public:
    // Fills `combo` with the drives and shows the one that holds `folder`.
    void attach(HWND combo, const std::wstring& folder);

    // The chosen drive's root, e.g. "C:\\". Not "C:", which names the folder last current on that drive.
    std::wstring drive() const;

    // Shows the drive that holds `path`, without raising Change (CB_SETCURSEL sends no CBN_SELCHANGE).
    void showDriveOf(const std::wstring& path);

private:
    HWND combo_ = nullptr;
    std::vector<std::wstring> drives_; // "C:\\", in the order of the list's items
};
