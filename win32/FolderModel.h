// The open folder as Dir1 and File1 both show it (fs::FolderContents: each opening read and followed on a
// thread of its own), and how the Windows window hears of it: the folder's doorbell posts a message to the
// window, on which the window takes what came (take) and shows it.
#pragma once

#include "FolderContents.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FolderModel
{
public:
    FolderModel();
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;
    // From now on the folder's threads post nothing.
    ~FolderModel();

    // Where the folder's answers are announced: the message `answer` posted to `window`.
    void attach(HWND window, UINT answer);

    // Reads `folder` (a full path) and follows it, waiting for the read up to fs::AnswerWait (Waiting: path()
    // is the folder, with empty lists until take() gives Opened or Failed).
    fs::FolderContents::Opening open(const std::string& folder);

    const std::string& path() const { return contents_.path(); }
    const fs::NameList& folders() const { return contents_.folders(); }
    const fs::NameList& files() const { return contents_.files(); }
    const fs::FolderContents& contents() const { return contents_; }

    // The posted message came: puts what the folder's threads found in the lists (FolderContents::take).
    std::optional<fs::FolderContents::Update> take();
    // Whether the model file `name` was written or replaced at its name in the changes take gave last
    // (FolderContents::Applied::written).
    bool written(const std::string& name) const;

private:
    std::shared_ptr<fs::Doorbell> bell_;
    fs::FolderContents contents_;
    std::vector<std::string> written_;
    HWND window_ = nullptr;
    UINT answer_ = 0;
};
