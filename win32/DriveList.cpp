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

DriveList::~DriveList()
{
    if (bell_ != nullptr)
        bell_->silence();
}

void DriveList::attach(HWND combo, const std::wstring& folder, HWND window, UINT message)
{
    combo_ = combo;
    bell_ = std::make_shared<fs::Doorbell>([window, message] { PostMessageW(window, message, 0, 0); });
    reading_.emplace(Utf8FromWide(folder), bell_);
    reading_->read();
    fill(folder);
}

std::wstring DriveList::drive() const
{
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= drives().size())
        return {};
    return WideFromUtf8(drives()[static_cast<std::size_t>(index)].root);
}

void DriveList::showDriveOf(const std::wstring& path)
{
    const fs::Drive* holding = fs::DriveHolding(drives(), Utf8FromWide(path));
    SendMessageW(combo_, CB_SETCURSEL, holding != nullptr ? static_cast<WPARAM>(holding - drives().data()) : -1, 0);
}

void DriveList::refresh()
{
    const std::wstring shown = drive();
    reading_->read();
    fill(shown);
}

void DriveList::takeRead()
{
    const std::wstring shown = drive();
    if (reading_->take())
        fill(shown);
}

void DriveList::fill(const std::wstring& shown)
{
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    for (const fs::Drive& drive : drives())
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DriveText(drive).c_str()));
    // A drive that has gone leaves nothing shown until another is chosen or a folder is opened.
    showDriveOf(shown);
}
