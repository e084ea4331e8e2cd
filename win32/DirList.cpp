#include "DirList.h"

#include "ControlIds.h"
#include "FolderEntries.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>

namespace {

// The length of the root of `path`: "C:\" or "\\server\share\".
std::size_t RootLength(const std::wstring& path)
{
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        std::size_t end = path.find(L'\\', 2);
        end = end == std::wstring::npos ? path.size() : path.find(L'\\', end + 1);
        return end == std::wstring::npos ? path.size() : end + 1;
    }
    return path.size() >= 3 && path[1] == L':' ? 3 : path.size();
}

// The full path of `path`, without a "\" at its end unless it is a root.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    while (full.size() > RootLength(full) && full.back() == L'\\')
        full.pop_back();
    return full;
}

// The shell's small folder picture; where the shell has no stock icon for it (Wine's has none), the same
// picture from the shell's own file, where it is icon 3 (closed) or 4 (open).
HICON StockIcon(SHSTOCKICONID id, int shellIndex)
{
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof info;
    if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_SMALLICON, &info)) && info.hIcon != nullptr)
        return info.hIcon;
    HICON icon = nullptr;
    return ExtractIconExW(L"shell32.dll", shellIndex, nullptr, &icon, 1) == 1 ? icon : nullptr;
}

} // namespace

DirList::~DirList()
{
    if (list_ != nullptr)
        RemoveWindowSubclass(list_, &DirList::KeyProc, 0);
    for (HICON icon : {openIcon_, closedIcon_})
        if (icon != nullptr)
            DestroyIcon(icon);
}

void DirList::attach(HWND listBox, const std::wstring& folder)
{
    list_ = listBox;
    // Fetched once: the shell looks them up in its image lists.
    openIcon_ = StockIcon(SIID_FOLDEROPEN, 4);
    closedIcon_ = StockIcon(SIID_FOLDER, 3);
    SetWindowSubclass(list_, &DirList::KeyProc, 0, reinterpret_cast<DWORD_PTR>(this));

    HDC dc = GetDC(list_);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    const int height = std::max<int>(metrics.tmHeight, GetSystemMetrics(SM_CYSMICON)) + 2;
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, height);

    const std::wstring full = FullPath(folder);
    if (!openFolder(full))
        openFolder(full.substr(0, RootLength(full)));
}

bool DirList::setPath(const std::wstring& path)
{
    const std::wstring folder = FullPath(path);
    const bool changed = folder != path_;
    if (folder.empty() || !openFolder(folder))
        return false;
    if (changed)
        SendMessageW(GetParent(list_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list_), DirListChanged),
                     reinterpret_cast<LPARAM>(list_));
    return true;
}

void DirList::openHighlighted()
{
    const int row = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    if (row >= 0)
        setPath(rowPath(row));
}

bool DirList::openFolder(const std::wstring& folder)
{
    auto subfolders = entries::ReadFolder(folder, entries::EntryKind::Folder);
    if (!subfolders)
        return false;
    entries::SortCaseless(*subfolders);

    const std::size_t root = RootLength(folder);
    std::vector<std::size_t> ancestorEnds{root};
    std::vector<std::wstring> texts{folder.substr(0, root)};
    for (std::size_t at = root; at < folder.size();) {
        std::size_t end = folder.find(L'\\', at);
        if (end == std::wstring::npos)
            end = folder.size();
        ancestorEnds.push_back(end);
        texts.push_back(folder.substr(at, end - at));
        at = end + 1;
    }

    path_ = folder;
    ancestorEnds_ = std::move(ancestorEnds);
    subfolders_ = std::move(*subfolders);
    // Drawn once, when every row is in.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& text : texts)
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    for (const std::wstring& name : subfolders_)
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list_, LB_SETCURSEL, openRowIndex(), 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    return true;
}

std::wstring DirList::rowPath(int row) const
{
    if (row <= openRowIndex())
        return path_.substr(0, ancestorEnds_[static_cast<std::size_t>(row)]);
    return entries::Join(path_, subfolders_[static_cast<std::size_t>(row - openRowIndex() - 1)]);
}

void DirList::draw(const DRAWITEMSTRUCT& item) const
{
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const int row = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const int height = item.rcItem.bottom - item.rcItem.top;
    const int icon = GetSystemMetrics(SM_CXSMICON);
    const bool open = row <= openRowIndex();
    const int level = open ? row : openRowIndex() + 1;
    int x = item.rcItem.left + 2 + level * icon * 2 / 3;
    if (HICON picture = open ? openIcon_ : closedIcon_)
        DrawIconEx(item.hDC, x, item.rcItem.top + (height - icon) / 2, picture, icon, icon, 0, nullptr, DI_NORMAL);
    x += icon + 3;

    const int length = static_cast<int>(SendMessageW(list_, LB_GETTEXTLEN, item.itemID, 0));
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    SendMessageW(list_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    RECT textBox{x, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(item.hDC, &item.rcItem);
}

// Enter opens the highlighted folder, as a double-click does; the dialog manager would otherwise take it.
LRESULT CALLBACK DirList::KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (message == WM_GETDLGCODE && key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
        return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTMESSAGE;
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        reinterpret_cast<DirList*>(self)->openHighlighted();
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
