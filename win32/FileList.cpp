#include "FileList.h"

#include "FolderEntries.h"

#include <commctrl.h>

FileList::~FileList()
{
    if (list_ != nullptr)
        RemoveWindowSubclass(list_, &FileList::KeyProc, 0);
}

void FileList::attach(HWND listBox, const std::wstring& folder)
{
    list_ = listBox;
    SetWindowSubclass(list_, &FileList::KeyProc, 0, 0);
    setPath(folder);
}

void FileList::setPath(const std::wstring& path)
{
    auto names = entries::ReadFolder(path, entries::EntryKind::RegularFile, &entries::IsModelFileName);
    path_ = path;
    names_ = names ? std::move(*names) : std::vector<std::wstring>();
    entries::SortCaseless(names_);
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& name : names_)
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

std::wstring FileList::fileName() const
{
    const LRESULT row = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<std::size_t>(row) >= names_.size())
        return {};
    return names_[static_cast<std::size_t>(row)];
}

namespace {

// The row that `key` selects in a list where nothing is selected yet, or -1 to let the list move as usual.
int RowForFirstKey(WPARAM key, int count)
{
    switch (key) {
    case VK_DOWN:
    case VK_HOME:
    case VK_PRIOR:
        return 0;
    case VK_UP:
    case VK_END:
        return count - 1;
    default:
        return -1;
    }
}

} // namespace

// With nothing selected, the caret the list box keeps on some row is no place the user chose, so the first
// arrow key enters the list at its start or its end instead of moving on from that caret.
LRESULT CALLBACK FileList::KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_KEYDOWN && SendMessageW(list, LB_GETCURSEL, 0, 0) < 0) {
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        const int row = count > 0 ? RowForFirstKey(wParam, count) : -1;
        if (row >= 0) {
            SendMessageW(list, LB_SETCURSEL, row, 0);
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            return 0;
        }
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
