// The drive list: a drop-down list (CBS_DROPDOWNLIST) of the machine's drives, each with its volume label,
// showing the chosen one. The window owns the control; this fills it and reads it, and fills it again each
// time it drops down, so that a drive added meanwhile is offered.
#pragma once

#include "Drives.h"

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

    // The drives offered, as the list read them last.
    const std::vector<fs::Drive>& drives() const { return drives_; }

    // Shows the drive that holds `path`, without raising Change (CB_SETCURSEL sends no CBN_SELCHANGE).
    void showDriveOf(const std::wstring& path);

    // Reads the drives again and keeps the chosen one shown while it is there, raising no Change: the
    // window does this as the list drops down (CBN_DROPDOWN).
    void refresh();

private:
    void fill();

    HWND combo_ = nullptr;
    std::vector<fs::Drive> drives_; // in the order of the list's items
};
