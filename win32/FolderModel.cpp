#include "FolderModel.h"

#include <utility>

FolderModel::~FolderModel()
{
    if (reader_.joinable())
        reader_.join();
}

void FolderModel::attach(HWND window, UINT reread)
{
    window_ = window;
    reread_ = reread;
}

bool FolderModel::open(const std::string& folder)
{
    if (!contents_.open(folder))
        return false;
    ++openings_;
    readAgain_ = false;
    return true;
}

HANDLE FolderModel::waitable()
{
    fs::FolderWatch& watch = contents_.watch();
    return watch.following() ? reinterpret_cast<HANDLE>(watch.waitable()) : nullptr;
}

std::vector<fs::FolderContents::RowChange> FolderModel::takeChanges()
{
    fs::FolderContents::Applied applied = contents_.apply(contents_.watch().take());
    if (applied.lost)
        startReread();
    return std::move(applied.rows);
}

void FolderModel::startReread()
{
    if (reader_.joinable()) {
        readAgain_ = true;
        return;
    }
    readOpening_ = openings_;
    reader_ = std::thread([this, folder = contents_.path()] {
        fresh_ = fs::ReadFolder(folder);
        PostMessageW(window_, reread_, 0, 0);
    });
}

bool FolderModel::takeReread()
{
    if (!reader_.joinable())
        return false;
    reader_.join();
    std::optional<fs::FolderEntries> fresh = std::move(fresh_);
    fresh_.reset();
    if (readOpening_ != openings_)
        return false;
    const bool again = std::exchange(readAgain_, false);
    // A folder that can no longer be read (it went, or its drive did) lists nothing, as one that could not be
    // opened would.
    contents_.replace(fresh ? std::move(*fresh) : fs::FolderEntries{});
    // What changed during the read may have come too late for it.
    if (again)
        startReread();
    return true;
}
