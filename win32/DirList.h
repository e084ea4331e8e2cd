// The directory list: an owner-drawn list box of the open folder, the folders that lead to it from the root of
// its drive, and its subfolders, each row indented by its depth with a folder picture in front: an open one
// on the way to the open folder, a closed one before the subfolders. A double-click or Enter opens the
// highlighted folder. Every change of the open folder is told to the parent as a WM_COMMAND with the code
// DirListChanged, like a control's own notification, so that the window's Change handler runs at once.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

class DirList
{
public:
    DirList() = default;
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;
    ~DirList();

    // Takes over `listBox` (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY) and opens `folder`, or the root
    // of its drive when it cannot be read. Raises no Change.
    void attach(HWND listBox, const std::wstring& folder);

    // The open folder's full path. A root folder's path ends in "\", any other does not.
    const std::wstring& path() const { return path_; }

    // Opens the folder at `path` (a drive's root such as "C:\", or any path, relative ones from the process's
    // current folder) and raises Change when that changes the open folder. Gives false and keeps the folder
    // it had when the new one cannot be read.
    bool setPath(const std::wstring& path);

    // Opens the highlighted row's folder: the double-click and Enter of the list.
    void openHighlighted();

    // The window passes on WM_DRAWITEM for the list.
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    bool openFolder(const std::wstring& folder);
    int openRowIndex() const { return static_cast<int>(ancestorEnds_.size()) - 1; }
    std::wstring rowPath(int row) const;
    static LRESULT CALLBACK KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);

    HWND list_ = nullptr;
    std::wstring path_;
    std::vector<std::size_t> ancestorEnds_; // length of the path of each row up to the open folder's
    std::vector<std::wstring> subfolders_;
    HICON openIcon_ = nullptr;
    HICON closedIcon_ = nullptr;
};
