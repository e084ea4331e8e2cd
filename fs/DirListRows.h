// The directory list's rows, for both windows: the folders from the root of the open folder's drive down to the
// open folder, then its subfolders (FolderContents). Each row's text, path and depth are worked out here once;
// the lists only draw them and carry their highlight.
#pragma once

#include "Drives.h"
#include "FolderContents.h"
#include "Path.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class DirListRows
{
public:
    // The rows of `contents`, whose folder lies on one of `drives`, the drives the drive list offers. Both are
    // the window's own and outlive the rows.
    DirListRows(const FolderContents& contents, const std::vector<Drive>& drives) : contents_(contents), drives_(drives)
    {
    }

    // Works the rows up to the open folder out again, for the folder open now: from the root of the drive that
    // holds it, or the root its path begins with where none does (a share named by its server). The drives are
    // those the drive list read last, so no folder change reads the mount table.
    void follow();

    std::size_t count() const { return steps_.size() + contents_.folders().size(); }
    // The open folder's row: those above it lead to it from the root, those below are its subfolders. Until a
    // folder is followed, 0 with no row.
    std::size_t openRow() const { return steps_.empty() ? 0 : steps_.size() - 1; }
    // Whether `row` is the open folder or one above it, drawn with the open folder picture.
    bool leadsToOpen(std::size_t row) const { return row < steps_.size(); }
    // How far `row` is indented: the root not at all, each folder below it one step more, every subfolder one
    // step more than the open folder.
    std::size_t depth(std::size_t row) const { return row < steps_.size() ? row : steps_.size(); }
    // The row's text as the file system names it: a root as its path ("/", "/media/stick", "C:\"), any other
    // folder by its name. Empty past the last row.
    std::string_view text(std::size_t row) const;
    // The full path of the folder the row shows.
    std::string path(std::size_t row) const;
    // The row that shows the open folder's subfolder `subfolder` (its place in contents.folders()).
    std::size_t subfolderRow(std::size_t subfolder) const { return steps_.size() + subfolder; }

private:
    const FolderContents& contents_;
    const std::vector<Drive>& drives_;
    std::string folder_;          // the folder the steps are of
    std::vector<PathStep> steps_; // each row up to the open folder's, in folder_
};

} // namespace fs
