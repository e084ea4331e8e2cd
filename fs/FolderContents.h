// The open folder as both lists show it: its subfolders and model files, each sorted as the lists are, kept in
// step with the folder by the changes its watch reports, one name at a time. Shared by both windows; no toolkit.
#pragma once

#include "Folder.h"
#include "FolderWatch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fs {

class FolderContents
{
public:
    // Reads `folder` (the watch set first); false, with nothing changed, when it cannot be read.
    bool open(const std::string& folder);

    const std::string& path() const { return path_; }
    const NameList& folders() const { return folders_; }
    const NameList& files() const { return files_; }
    FolderWatch& watch() { return watch_; }

    // One row that came or went, for a list to show it.
    struct RowChange
    {
        enum class List
        {
            Folders,
            Files
        } list;
        bool inserted; // false: removed
        std::size_t row;
    };
    // Applies the changes the watch reported, in order, and gives the rows inserted and removed, each row as it
    // stood when that change was applied. `lost` when a change was Lost: the rest is not applied, and the caller
    // reads the folder again (off the window's thread, since it may be large) and hands the result to replace().
    struct Applied
    {
        std::vector<RowChange> rows;
        bool lost = false;
    };
    Applied apply(const std::vector<FolderWatch::Change>& changes);
    // Puts a fresh read of the same folder in place of the lists.
    void replace(FolderEntries entries);

private:
    std::string path_;
    NameList folders_;
    NameList files_;
    FolderWatch watch_;
};

} // namespace fs
