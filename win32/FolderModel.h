// The open folder as Dir1 and File1 both show it (fs::FolderContents: read once on the window's thread as a
// folder opens, kept in step by its watch, and read again on a thread of its own when the watch lost count),
// and how the Windows window waits for it: the message loop waits on the watch's handle, and a read made again
// is handed back to the window's thread by a posted message.
#pragma once

#include "FolderContents.h"

#include <windows.h>

#include <string>
#include <vector>

class FolderModel
{
public:
    FolderModel();
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;

    // Where a read made off the window's thread is announced: the message `reread` posted to `window`.
    void attach(HWND window, UINT reread);

    // Reads `folder` (a full path) and follows it; false, with nothing changed, when it cannot be read.
    bool open(const std::string& folder);

    const std::string& path() const { return contents_.path(); }
    const fs::NameList& folders() const { return contents_.folders(); }
    const fs::NameList& files() const { return contents_.files(); }
    const fs::FolderContents& contents() const { return contents_; }

    // The handle that is signalled when the folder changes; null when it is not followed, and while it is read
    // again: the changes wait for that read.
    HANDLE waitable() const;

    // The watch was signalled: applies what it reported and gives the rows that came or went, in order. Starts a
    // read of the whole folder when the watch lost count.
    std::vector<fs::FolderContents::RowChange> takeChanges();
    // Whether the model file `name` was written or replaced at its name in the changes takeChanges took last
    // (FolderContents::Applied::written).
    bool written(const std::string& name) const;

    // The posted message came: puts the fresh read in place of the lists (empty ones where the folder could no
    // longer be read); false when it was of a folder that has been opened again since.
    bool takeReread();

private:
    fs::FolderContents contents_;
    std::vector<std::string> written_;
    HWND window_ = nullptr;
    UINT reread_ = 0;
};
