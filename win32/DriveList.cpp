#include "DriveList.h"

namespace {

// The volume label of the drive at `root` ("C:\"), empty when it has none or no medium is in it.
std::wstring VolumeLabel(const std::wstring& root)
{
    // A drive without a medium must not make the system ask for one.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    wchar_t label[MAX_PATH + 1] = {};
    const BOOL read = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    return read ? std::wstring(label) : std::wstring();
}

wchar_t UpperAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

} // namespace

void DriveList::attach(HWND combo, const std::wstring& folder)
{
    combo_ = combo;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((mask & (1u << i)) == 0)
            continue;
        const std::wstring drive{static_cast<wchar_t>(L'A' + i), L':'};
        const std::wstring root = drive + L'\\';
        const std::wstring label = VolumeLabel(root);
        const std::wstring text = label.empty() ? drive : drive + L" [" + label + L']';
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        drives_.push_back(root);
    }
    showDriveOf(folder);
}

std::wstring DriveList::drive() const
{
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= drives_.size())
        return {};
    return drives_[static_cast<std::size_t>(index)];
}

void DriveList::showDriveOf(const std::wstring& path)
{
    if (path.size() < 2 || path[1] != L':')
        return;
    for (std::size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i][0] == UpperAscii(path[0]))
            SendMessageW(combo_, CB_SETCURSEL, i, 0);
}
