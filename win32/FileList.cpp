#include "FileList.h"

#include "ListRedraw.h"
#include "WideText.h"
#include "WindowFont.h"

#include <commctrl.h>

FileList::~FileList()
{
    if (list_ != nullptr)
        RemoveWindowSubclass(list_, &FileList::KeyProc, 0);
}

void FileList::attach(HWND listBox, const FolderModel& model)
{
    list_ = listBox;
    model_ = &model;
    SetWindowSubclass(list_, &FileList::KeyProc, 0, 0);
    fitRows();
    showFolder();
}

void FileList::fitRows()
{
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, LineHeight(list_));
}

void FileList::showFolder()
{
    ChangeRows(list_, [this] { setCount(); });
}

void FileList::setCount()
{
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    SendMessageW(list_, LB_SETCOUNT, model_->files().size(), 0);
}

std::string FileList::fileName() const
{
    const LRESULT row = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<std::size_t>(row) >= model_->files().size())
        return {};
    return std::string(model_->files()[static_cast<std::size_t>(row)]);
}

std::wstring FileList::rowText(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= model_->files().size())
        return {};
    return WideFromUtf8(model_->files()[static_cast<std::size_t>(row)]);
}

void FileList::fileCame(std::size_t row)
{
    ChangeRows(list_, [this, row] {
        const auto selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
        SendMessageW(list_, LB_INSERTSTRING, row, 0);
        // The selected file stays selected, one row further down when the new one came before it; no Click.
        if (selected >= 0 && static_cast<std::size_t>(selected) >= row &&
            SendMessageW(list_, LB_GETCURSEL, 0, 0) != selected + 1)
            SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected + 1), 0);
    });
}

bool FileList::fileWent(std::size_t row)
{
    bool gone = false;
    ChangeRows(list_, [this, row, &gone] {
        const auto selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
        SendMessageW(list_, LB_DELETESTRING, row, 0);
        gone = selected >= 0 && static_cast<std::size_t>(selected) == row;
        if (gone)
            SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        else if (selected >= 0 && static_cast<std::size_t>(selected) > row &&
                 SendMessageW(list_, LB_GETCURSEL, 0, 0) != selected - 1)
            SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected - 1), 0);
    });
    return gone;
}

bool FileList::relist(const std::string& selected)
{
    const auto top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    const fs::NameList::Place place = model_->files().find(selected);
    const bool kept = !selected.empty() && place.found;
    ChangeRows(list_, [&] {
        setCount();
        if (kept)
            SendMessageW(list_, LB_SETCURSEL, place.row, 0);
        SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    });
    return !selected.empty() && !kept;
}

bool FileList::reselect(const std::string& name)
{
    const fs::NameList::Place place = model_->files().find(name);
    if (name.empty() || !place.found)
        return false;
    SendMessageW(list_, LB_SETCURSEL, place.row, 0);
    return true;
}

void FileList::draw(const DRAWITEMSTRUCT& item) const
{
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::wstring text = rowText(static_cast<int>(item.itemID));
    // The margin a list box of texts leaves before each.
    RECT textBox{item.rcItem.left + 2, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(item.hDC, &item.rcItem);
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
