// The file list: a list box (LBS_NOTIFY) of the regular files of one folder whose names end in ".mdl" in any
// letter case, sorted without regard to case. Its Click is the list box's LBN_SELCHANGE, which the mouse and
// the arrow keys raise and setting a folder does not. It lists its folder when told to and does not follow
// files appearing in or vanishing from it by itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class FileList
{
public:
    FileList() = default;
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList();

    // Takes over `listBox` and lists `folder`.
    void attach(HWND listBox, const std::wstring& folder);

    // The folder's full path. A root folder's path ends in "\", any other does not.
    const std::wstring& path() const { return path_; }

    // Lists the folder at `path` at once, with no entry selected, and raises no Click. Lists nothing when the
    // folder cannot be read.
    void setPath(const std::wstring& path);

    // The name of the selected entry as the file system gives it, empty when none is selected.
    std::wstring fileName() const;

private:
    static LRESULT CALLBACK KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);

    HWND list_ = nullptr;
    std::wstring path_;
    std::vector<std::wstring> names_; // in the order of the rows
};
