#include "FolderModel.h"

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

bool FolderModel::takeReread()
{
    return contents_.takeReadAgain();
}
