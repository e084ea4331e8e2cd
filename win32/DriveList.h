// The drive list: a drop-down list (CBS_DROPDOWNLIST) of the machine's drives, each with its volume label,
// showing the chosen one. The window owns the control; this fills it and reads it, and fills it again each
// time it drops down, so that a drive added meanwhile is offered. The drives are read apart from the window's
// thread (fs::DriveReading): a read that keeps the list waiting past fs::AnswerWait leaves the drives read last
// offered, and the window is told by a posted message when it answers.
#pragma once

#include "Apart.h"
#include "DriveReading.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DriveList
{
public:
    DriveList() = default;
    DriveList(const DriveList&) = delete;
    DriveList& operator=(const DriveList&) = delete;
    ~DriveList();

    // Fills `combo` with the drives and shows the one that holds `folder`, the current folder. A read that has
    // not answered in time leaves the drive of `folder`'s letter offered alone; `message` is posted to `window`
    // as each read answers, and the window then calls takeRead().
    void attach(HWND combo, const std::wstring& folder, HWND window, UINT message);

    // The chosen drive's root, e.g. "C:\\". Not "C:", which names the folder last current on that drive.
    std::wstring drive() const;

    // The drives offered, as the list read them last.
    const std::vector<fs::Drive>& drives() const { return reading_->drives(); }

    // Shows the drive that holds `path`, without raising Change (CB_SETCURSEL sends no CBN_SELCHANGE).
    void showDriveOf(const std::wstring& path);

    // Reads the drives again and keeps the chosen one shown while it is there, raising no Change: the
    // window does this as the list drops down (CBN_DROPDOWN).
    void refresh();

    // A read that outlasted the answer wait has answered: its drives take the place of the ones offered, the
    // chosen one staying shown while it is there, and no Change is raised. Nothing when there is none.
    void takeRead();

private:
    void fill(const std::wstring& shown);

    HWND combo_ = nullptr;
    std::shared_ptr<fs::Doorbell> bell_;
    std::optional<fs::DriveReading> reading_; // its drives in the order of the list's items
};
