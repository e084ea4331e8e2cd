#include "FolderModel.h"

#include <algorithm>
#include <utility>

FolderModel::FolderModel()
    : bell_(std::make_shared<fs::Doorbell>([this] { PostMessageW(window_, answer_, 0, 0); })), contents_(bell_)
{
}

FolderModel::~FolderModel()
{
    bell_->silence();
}

void FolderModel::attach(HWND window, UINT answer)
{
    window_ = window;
    answer_ = answer;
}

fs::FolderContents::Opening FolderModel::open(const std::string& folder)
{
    return contents_.open(folder);
}

std::optional<fs::FolderContents::Update> FolderModel::take()
{
    std::optional<fs::FolderContents::Update> update = contents_.take();
    written_.clear();
    if (update && update->kind == fs::FolderContents::Update::Kind::Changed)
        written_ = update->applied.written;
    return update;
}

bool FolderModel::written(const std::string& name) const
{
    return std::find(written_.begin(), written_.end(), name) != written_.end();
}
