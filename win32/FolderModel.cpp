#include "FolderModel.h"

#include <algorithm>
#include <utility>

void FolderModel::attach(HWND window, UINT reread)
{
    window_ = window;
    reread_ = reread;
}

bool FolderModel::open(const std::string& folder)
{
    return contents_.open(folder);
}

HANDLE FolderModel::waitable()
{
    fs::FolderWatch& watch = contents_.watch();
    if (!watch.following() || contents_.readingAgain())
        return nullptr;
    return reinterpret_cast<HANDLE>(watch.waitable());
}

std::vector<fs::FolderContents::RowChange> FolderModel::takeChanges()
{
    fs::FolderContents::Applied applied = contents_.apply(contents_.watch().take());
    if (applied.lost)
        contents_.readAgain([window = window_, reread = reread_] { PostMessageW(window, reread, 0, 0); });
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
