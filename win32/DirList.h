// The directory list: an owner-drawn list box of the open folder, the folders that lead to it from the root of
// its drive, and its subfolders, each row indented by its depth with a folder picture in front: an open one
// on the way to the open folder, a closed one before the subfolders. A double-click or Enter opens the
// highlighted folder. Every change of the open folder is told to the parent as a WM_COMMAND with the code
// DirListChanged, like a control's own notification, so that the window's Change handler runs at once.
// The list box holds no names (LBS_NODATA): it draws each row from the window's folder model, so that opening
// a folder of many subfolders costs the one read of it.
#pragma once

#include "DirListRows.h"
#include "Drives.h"
#include "FolderModel.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class DirList
{
public:
    DirList() = default;
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;
    ~DirList();

    // Takes over `listBox` (LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY), shows `model` from the root of the
    // drive among `drives` (the drive list's) that holds it, and opens `folder`, or the root of its drive when it
    // cannot be read. Raises no Change. Its rows are fitted to `dpi` (fitTo).
    void attach(HWND listBox, FolderModel& model, const std::vector<fs::Drive>& drives, const std::wstring& folder,
                int dpi);

    // Draws the folder pictures at their size for `dpi` and makes the rows as high as they and the list's font
    // (set before) need.
    void fitTo(int dpi);

    // The open folder's full path. A root folder's path ends in "\", any other does not.
    const std::wstring& path() const { return path_; }

    // Opens the folder at `path` (a drive's root such as "C:\", or any path, relative ones from the process's
    // current folder) and raises Change when that changes the open folder. Failed: the folder it had is kept.
    // Waiting: the list shows the rows that lead to the folder until its read is there (opened) or fails
    // (openingFailed).
    fs::FolderContents::Opening setPath(const std::wstring& path);

    // Opens the highlighted row's folder: the double-click and Enter of the list.
    void openHighlighted();

    // The text row `row` shows, empty past the last row.
    std::wstring rowText(int row) const;

    // The folder that waited was read: its subfolders are shown, the highlight on it.
    void opened();
    // The folder that waited cannot be read, and the model shows the one open before again, which the list
    // shows, raising Change (the file list shows the model's files again); where none was open (at start-up), the root
    // of the drive of `folder` is opened.
    void openingFailed(const std::string& folder);

    // The model's subfolders among `changes` came or went, in order, all drawn once; the highlight stays on
    // the row it was on.
    void showSubfolderChanges(const std::vector<fs::FolderContents::RowChange>& changes);
    // The name of the highlighted subfolder, empty when the highlight is on the open folder or above it.
    std::string highlightedSubfolder() const;
    // The model was read afresh, and `highlighted` (as highlightedSubfolder gave it before) was highlighted:
    // every subfolder row is shown again, the highlight kept on its folder.
    void relist(const std::string& highlighted);

    // The window passes on WM_DRAWITEM for the list.
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    fs::FolderContents::Opening openFolder(const std::string& folder);
    void showFolder();
    void tellChange();
    void showRows(int highlighted);
    void destroyIcons();
    int openRowIndex() const { return static_cast<int>(rows_->openRow()); }
    static LRESULT CALLBACK KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);

    HWND list_ = nullptr;
    FolderModel* model_ = nullptr;
    std::wstring path_; // the model's path, as the window's controls hold text
    std::optional<fs::DirListRows> rows_;
    HICON openIcon_ = nullptr;
    HICON closedIcon_ = nullptr;
    int iconSize_ = 0; // the pictures' side in pixels
};
