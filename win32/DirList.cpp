#include "DirList.h"

#include "ControlIds.h"
#include "ListRedraw.h"
#include "Path.h"
#include "ScreenDpi.h"
#include "WideText.h"
#include "WindowFont.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

// The shell's folder picture at `size` pixels; where the shell has no stock icon for it (Wine's has none), the
// same picture from the shell's own file, where it is icon 3 (closed) or 4 (open). At the system's small icon
// size the shell hands out its own small picture; at any other, the picture of that size is drawn from the
// icon's file, since a small one stretched would blur.
HICON StockIcon(SHSTOCKICONID id, int shellIndex, int size)
{
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof info;
    HICON icon = nullptr;
    if (size == GetSystemMetrics(SM_CXSMICON)) {
        if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_SMALLICON, &info)) && info.hIcon != nullptr)
            return info.hIcon;
        return ExtractIconExW(L"shell32.dll", shellIndex, nullptr, &icon, 1) == 1 ? icon : nullptr;
    }
    const bool located = SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICONLOCATION, &info));
    const auto pixels = static_cast<UINT>(size);
    if (SHDefExtractIconW(located ? info.szPath : L"shell32.dll", located ? info.iIcon : shellIndex, 0, &icon, nullptr,
                          pixels) != S_OK)
        return nullptr;
    return icon;
}

} // namespace

DirList::~DirList()
{
    if (list_ != nullptr)
        RemoveWindowSubclass(list_, &DirList::KeyProc, 0);
    destroyIcons();
}

void DirList::destroyIcons()
{
    for (HICON icon : {openIcon_, closedIcon_})
        if (icon != nullptr)
            DestroyIcon(icon);
    openIcon_ = closedIcon_ = nullptr;
}

void DirList::attach(HWND listBox, FolderModel& model, const std::vector<fs::Drive>& drives, const std::wstring& folder,
                     int dpi)
{
    list_ = listBox;
    model_ = &model;
    rows_.emplace(model.contents(), drives);
    SetWindowSubclass(list_, &DirList::KeyProc, 0, reinterpret_cast<DWORD_PTR>(this));
    fitTo(dpi);

    const std::string full = fs::FullPath(Utf8FromWide(folder), fs::CurrentFolder());
    if (openFolder(full) == fs::FolderContents::Opening::Failed)
        openFolder(full.substr(0, fs::RootLength(full)));
}

void DirList::fitTo(int dpi)
{
    // Fetched once for each resolution: the shell looks them up in its image lists.
    destroyIcons();
    iconSize_ = SmallIconSize(dpi);
    openIcon_ = StockIcon(SIID_FOLDEROPEN, 4, iconSize_);
    closedIcon_ = StockIcon(SIID_FOLDER, 3, iconSize_);

    const int height = std::max<int>(LineHeight(list_), iconSize_) + 2;
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, height);
}

fs::FolderContents::Opening DirList::setPath(const std::wstring& path)
{
    const std::string folder = fs::FullPath(Utf8FromWide(path), fs::CurrentFolder());
    const bool changed = folder != model_->path();
    if (folder.empty())
        return fs::FolderContents::Opening::Failed;
    const fs::FolderContents::Opening opening = openFolder(folder);
    // A folder that waits shows no files, even where it is the one open.
    if (opening == fs::FolderContents::Opening::Waiting || (opening == fs::FolderContents::Opening::Opened && changed))
        tellChange();
    return opening;
}

void DirList::tellChange()
{
    SendMessageW(GetParent(list_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list_), DirListChanged),
                 reinterpret_cast<LPARAM>(list_));
}

void DirList::openHighlighted()
{
    const int row = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    if (row >= 0)
        setPath(WideFromUtf8(rows_->path(static_cast<std::size_t>(row))));
}

fs::FolderContents::Opening DirList::openFolder(const std::string& folder)
{
    const fs::FolderContents::Opening opening = model_->open(folder);
    if (opening != fs::FolderContents::Opening::Failed)
        showFolder();
    return opening;
}

// The model's folder, highlighted, with its subfolders (none yet while it waits for its read).
void DirList::showFolder()
{
    path_ = WideFromUtf8(model_->path());
    rows_->follow();
    showRows(openRowIndex());
}

void DirList::opened()
{
    showFolder();
}

void DirList::openingFailed(const std::string& folder)
{
    if (model_->path().empty()) {
        // Nothing was open before: as when the start-up folder cannot be read at once.
        if (setPath(WideFromUtf8(folder.substr(0, fs::RootLength(folder)))) == fs::FolderContents::Opening::Failed)
            showFolder();
        return;
    }
    showFolder();
    tellChange();
}

// Every row anew, with `highlighted` highlighted: the list box learns only how many rows there are.
void DirList::showRows(int highlighted)
{
    ChangeRows(list_, [this, highlighted] {
        SendMessageW(list_, LB_RESETCONTENT, 0, 0);
        SendMessageW(list_, LB_SETCOUNT, rows_->count(), 0);
        SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(highlighted), 0);
    });
}

std::wstring DirList::rowText(int row) const
{
    return row < 0 ? std::wstring() : WideFromUtf8(rows_->text(static_cast<std::size_t>(row)));
}

// The highlight stays on the folder it is on: a row up to the open folder's never moves, a subfolder's moves
// with the rows before it (fs::RowAfter), and a highlighted subfolder that went leaves it on the open folder,
// where opening put it.
void DirList::showSubfolderChanges(const std::vector<fs::FolderContents::RowChange>& changes)
{
    using List = fs::FolderContents::RowChange::List;
    if (std::none_of(changes.begin(), changes.end(), [](const auto& change) { return change.list == List::Folders; }))
        return;
    ChangeRows(list_, [this, &changes] {
        const auto highlighted = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
        for (const fs::FolderContents::RowChange& change : changes)
            if (change.list == List::Folders)
                SendMessageW(list_, change.inserted ? LB_INSERTSTRING : LB_DELETESTRING,
                             static_cast<WPARAM>(rows_->subfolderRow(change.row)), 0);
        int keep = highlighted;
        if (highlighted > openRowIndex()) {
            const std::optional<std::size_t> subfolder =
                fs::RowAfter(static_cast<std::size_t>(highlighted) - rows_->subfolderRow(0), changes, List::Folders);
            keep = subfolder ? static_cast<int>(rows_->subfolderRow(*subfolder)) : openRowIndex();
        }
        if (keep >= 0 && SendMessageW(list_, LB_GETCURSEL, 0, 0) != keep)
            SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(keep), 0);
    });
}

std::string DirList::highlightedSubfolder() const
{
    const auto highlighted = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    return highlighted > openRowIndex() ? Utf8FromWide(rowText(highlighted)) : std::string();
}

void DirList::relist(const std::string& highlighted)
{
    const auto row = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    // The highlighted subfolder by its name, wherever the fresh read puts it; a row on the way to the open
    // folder stays where it is.
    int keep = row >= 0 && row <= openRowIndex() ? row : openRowIndex();
    if (!highlighted.empty()) {
        const fs::NameList::Place place = model_->folders().find(highlighted);
        if (place.found)
            keep = static_cast<int>(rows_->subfolderRow(place.row));
    }
    const auto top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    showRows(keep);
    SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

void DirList::draw(const DRAWITEMSTRUCT& item) const
{
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const int row = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const int height = item.rcItem.bottom - item.rcItem.top;
    const int icon = iconSize_;
    const bool open = rows_->leadsToOpen(static_cast<std::size_t>(row));
    const auto level = static_cast<int>(rows_->depth(static_cast<std::size_t>(row)));
    int x = item.rcItem.left + 2 + level * icon * 2 / 3;
    if (HICON picture = open ? openIcon_ : closedIcon_)
        DrawIconEx(item.hDC, x, item.rcItem.top + (height - icon) / 2, picture, icon, icon, 0, nullptr, DI_NORMAL);
    x += icon + 3;

    const std::wstring text = rowText(row);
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
    // lParam points to a MSG only for WM_GETDLGCODE, and may be null even then, so both tests come
    // before it is read.
    if (message == WM_GETDLGCODE && key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
        return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTMESSAGE;
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        reinterpret_cast<DirList*>(self)->openHighlighted();
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
