// The file list: a list box (LBS_NOTIFY) of the open folder's model files, the window's folder model's, sorted
// without regard to case. It holds no names (LBS_NODATA) and draws each row from the model, so that a folder of
// many files is shown for the one read of it. Its Click is the list box's LBN_SELCHANGE, which the mouse and
// the arrow keys raise and showing a folder does not. Files that come or go while the folder is open are
// shown as they do; the selected file stays selected wherever it moves.
#pragma once

#include "FolderModel.h"
#include "KeptSelection.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class FileList
{
public:
    FileList() = default;
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList();

    // Takes over `listBox` (LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY) and shows the files of `model`.
    void attach(HWND listBox, const FolderModel& model);

    // Makes the rows as high as a list box of texts makes them in the list's font, set before.
    void fitRows();

    // Shows the model's files as they are now, with no entry selected, and raises no Click.
    void showFolder();

    // The user selected the highlighted entry (LBN_SELCHANGE): it is kept through the folder's changes.
    void selectionMoved();

    // The name of the selected entry as the file system gives it, empty when none is selected.
    std::string fileName() const;
    // The text row `row` shows, empty past the last row.
    std::wstring rowText(int row) const;

    // The model's files among `changes` came or went, in order, all drawn once.
    void showFileChanges(const std::vector<fs::FolderContents::RowChange>& changes);
    // Once the files came and went: the selected file selected where it now stands (fs::KeptSelection), raising
    // no Click, or none where it is gone.
    fs::KeptSelection::Place keepSelection();
    // The model was read afresh: every file is shown again, the selected file kept as keepSelection keeps it.
    fs::KeptSelection::Place relist();

    // The window passes on WM_DRAWITEM for the list.
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    void setCount();
    void select(const fs::KeptSelection::Place& place);
    static LRESULT CALLBACK KeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);

    HWND list_ = nullptr;
    const FolderModel* model_ = nullptr;
    std::optional<fs::KeptSelection> selection_;
};
