#include "FileList.h"

#include "ListRedraw.h"
#include "WideText.h"
#include "WindowFont.h"

#include <commctrl.h>

#include <algorithm>

FileList::~FileList()
{
    if (list_ != nullptr)
        RemoveWindowSubclass(list_, &FileList::KeyProc, 0);
}

void FileList::attach(HWND listBox, const FolderModel& model)
{
    list_ = listBox;
    model_ = &model;
    selection_.emplace(model.files());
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
    selection_->clear();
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

namespace {

// The list box's row for `place`, LB_ERR for none.
LRESULT RowOf(const fs::KeptSelection::Place& place)
{
    return place.row ? static_cast<LRESULT>(*place.row) : LB_ERR;
}

} // namespace

void FileList::selectionMoved()
{
    const LRESULT row = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (row >= 0 && static_cast<std::size_t>(row) < model_->files().size())
        selection_->select(static_cast<std::size_t>(row));
}

void FileList::showFileChanges(const std::vector<fs::FolderContents::RowChange>& changes)
{
    using List = fs::FolderContents::RowChange::List;
    if (std::none_of(changes.begin(), changes.end(), [](const auto& change) { return change.list == List::Files; }))
        return;
    ChangeRows(list_, [this, &changes] {
        for (const fs::FolderContents::RowChange& change : changes)
            if (change.list == List::Files)
                SendMessageW(list_, change.inserted ? LB_INSERTSTRING : LB_DELETESTRING, change.row, 0);
    });
}

fs::KeptSelection::Place FileList::keepSelection()
{
    const fs::KeptSelection::Place place = selection_->follow();
    if (SendMessageW(list_, LB_GETCURSEL, 0, 0) != RowOf(place))
        ChangeRows(list_, [this, place] { select(place); });
    return place;
}

void FileList::select(const fs::KeptSelection::Place& place)
{
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(RowOf(place)), 0);
}

fs::KeptSelection::Place FileList::relist()
{
    const auto top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    fs::KeptSelection::Place place;
    ChangeRows(list_, [&] {
        setCount();
        place = selection_->follow();
        select(place);
        SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    });
    return place;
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
