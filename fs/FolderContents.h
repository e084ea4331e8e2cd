// The open folder as both lists show it: its subfolders and model files, each sorted as the lists are, kept in
// step with the folder by the changes its watch reports, one name at a time. Shared by both windows; no toolkit.
#pragma once

#include "Folder.h"
#include "FolderWatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs {

class FolderContents
{
public:
    // `readDone` is called on a thread of the folder's own once a read of it made again is there, for the window
    // to call takeReadAgain on its own thread: each window hands it back its own way.
    explicit FolderContents(std::function<void()> readDone) : readDone_(std::move(readDone)) {}
    FolderContents(const FolderContents&) = delete;
    FolderContents& operator=(const FolderContents&) = delete;
    // Waits for a read under way, whose result then goes nowhere.
    ~FolderContents();

    // Reads `folder` (the watch set first); false, with nothing changed, when it cannot be read.
    bool open(const std::string& folder);

    const std::string& path() const { return path_; }
    const NameList& folders() const { return folders_; }
    const NameList& files() const { return files_; }

    // What the window's event loop waits on for the folder's changes (FolderWatch::waitable), then to call
    // takeChanges. Nothing while no watch follows the folder, and while the folder is read again: the changes
    // wait in the watch for that read, to be applied to it once it is in place, so that none is lost with the
    // old lists.
    std::optional<std::intptr_t> waitable() const;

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

    // Applies `changes`, in order, and gives the rows inserted and removed, each row as it stood when that change
    // was applied. `lost` when a change was Lost: the rest is not applied, and the lists stay as they are until
    // the folder is read again (takeChanges starts that read, takeReadAgain puts it in place).
    // `written` names the model files whose file may now be another or hold other bytes, in order: each one
    // that came (made, moved in, or put over a file of its name) or was written while listed. A name may come
    // again after others, and may have gone again by the end.
    struct Applied
    {
        std::vector<RowChange> rows;
        std::vector<std::string> written;
        bool lost = false;
    };
    Applied apply(const std::vector<FolderWatch::Change>& changes);

    // Applies what the watch reported since (apply). Where the watch lost count, the folder is followed afresh
    // (it may have been replaced by another of its name) and read again on a thread of its own, since it may
    // hold a million entries; `readDone` says when that read is there. Nothing is taken while the folder is
    // read again.
    Applied takeChanges();

    // Whether the open folder is being read again.
    bool readingAgain() const { return reader_.joinable() && readOpening_ == openings_; }
    // On the window's thread, after `readDone`: puts the read in place of the lists, or empty lists where the
    // folder could no longer be read. False, with the lists as they were, when there was no read or it was of a
    // folder opened since. A read asked for while one was under way starts then.
    bool takeReadAgain();

private:
    void readAgain();
    void startRead();
    // Puts a fresh read of the same folder in place of the lists.
    void replace(FolderEntries entries);

    std::string path_;
    NameList folders_;
    NameList files_;
    FolderWatch watch_;

    std::thread reader_;
    std::optional<FolderEntries> read_; // written by reader_, taken once it is joined
    const std::function<void()> readDone_;
    unsigned openings_ = 0;    // how many folders were opened: a read is of the opening it began in
    unsigned readOpening_ = 0; // the opening the read under way began in
    bool readAgain_ = false;   // asked for again while a read was under way
};

// Where the row `row` of `list` stands once `rows` came and went, in order; nowhere once one of them removed it.
std::optional<std::size_t> RowAfter(std::size_t row, const std::vector<FolderContents::RowChange>& rows,
                                    FolderContents::RowChange::List list);

} // namespace fs
