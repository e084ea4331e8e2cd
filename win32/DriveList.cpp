#include "DriveList.h"

#include "WideText.h"

namespace {

std::wstring DriveText(const fs::Drive& drive)
{
    // "C:" rather than the root "C:\", as the system names drives to people.
    std::wstring text = WideFromUtf8(drive.root.substr(0, 2));
    return drive.label.empty() ? text : text + L" [" + WideFromUtf8(drive.label) + L']';
}

} // namespace

void DriveList::attach(HWND combo, const std::wstring& folder)
{
    combo_ = combo;
    fill();
    showDriveOf(folder);
}

std::wstring DriveList::drive() const
{
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= drives_.size())
        return {};
    return WideFromUtf8(drives_[static_cast<std::size_t>(index)].root);
}

void DriveList::showDriveOf(const std::wstring& path)
{
    const fs::Drive* holding = fs::DriveHolding(drives_, Utf8FromWide(path));
    SendMessageW(combo_, CB_SETCURSEL, holding != nullptr ? static_cast<WPARAM>(holding - drives_.data()) : -1, 0);
}

void DriveList::refresh()
{
    const std::wstring shown = drive();
    fill();
    // A drive that has gone leaves nothing shown until another is chosen or a folder is opened.
    showDriveOf(shown);
}

void DriveList::fill()
{
    drives_ = fs::ReadDrives();
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    for (const fs::Drive& drive : drives_)
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DriveText(drive).c_str()));
}
