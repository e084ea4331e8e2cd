#include "FolderModel.h"

#include <algorithm>
#include <utility>

FolderModel::FolderModel() : contents_([this] { PostMessageW(window_, reread_, 0, 0); }) {}

void FolderModel::attach(HWND window, UINT reread)
{
    window_ = window;
    reread_ = reread;
}

bool FolderModel::open(const std::string& folder)
{
    return contents_.open(folder);
}

HANDLE FolderModel::waitable() const
{
    const std::optional<std::intptr_t> waitable = contents_.waitable();
    return waitable ? reinterpret_cast<HANDLE>(*waitable) : nullptr;
}

std::vector<fs::FolderContents::RowChange> FolderModel::takeChanges()
{
    fs::FolderContents::Applied applied = contents_.takeChanges();
    written_ = std::move(applied.written);
    return std::move(applied.rows);
}

bool FolderModel::written(const std::string& name) const
{
    return std::find(written_.begin(), written_.end(), name) != written_.end();
}

bool FolderModel::takeReread()
{
    return contents_.takeReadAgain();
}
