// The file list's selection through the open folder's changes, for both windows: the file the user selected is
// kept by its name, so that after each change (rows that came or went, the folder read again) it is found at
// its row, or is gone. Neither list keeps a selection by row arithmetic of its own.
#pragma once

#include "Folder.h"

#include <cstddef>
#include <optional>
#include <string>

namespace fs {

class KeptSelection
{
public:
    // Keeps a selection among `files`, the open folder's model files (FolderContents::files), which outlive it.
    explicit KeptSelection(const NameList& files) : files_(files) {}

    // The user selected the file at `row`.
    void select(std::size_t row) { name_ = std::string(files_[row]); }
    // None is selected: another folder is shown.
    void clear() { name_.reset(); }
    // The selected file's name as the file system gives it; none when none is selected.
    const std::optional<std::string>& name() const { return name_; }

    // Where the selected file stands once the files changed: at `row`; nowhere, as none was selected; or
    // `gone`, having left the folder, after which none is selected.
    struct Place
    {
        std::optional<std::size_t> row;
        bool gone = false;
    };
    Place follow();

private:
    const NameList& files_;
    std::optional<std::string> name_;
};

} // namespace fs
