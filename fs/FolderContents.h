// The open folder as both lists show it: its subfolders and model files, each sorted as the lists are, kept in
// step with the folder by the changes its watch reports. Shared by both windows; no toolkit.
// No file call runs on the window's thread: each opening has a thread of its own that sets the watch, reads
// the folder, then waits on the watch and finds out what each name it reports is, reading the folder again
// where the watch lost count. It hands what it found to the window's thread in batches, through a Doorbell;
// the window's thread only puts them in the lists. An opening replaced by another is told to stop and left to
// end when its file system lets it: nothing waits for it.
#pragma once

#include "Apart.h"
#include "Folder.h"
#include "FolderWatch.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs {

class FolderFollower;
struct FolderFound;

// One change the watch reported, with what a Came's entry was when its thread looked (nothing for the other
// kinds, and where it was gone or of another kind).
struct ResolvedChange
{
    FolderWatch::Change change;
    std::optional<EntryKind> kind;
};

// Looks up the entry of each Came in `folder` (KindOf): a file call for each, made on the folder's own thread.
std::vector<ResolvedChange> Resolve(const std::string& folder, const std::vector<FolderWatch::Change>& changes);

class FolderContents
{
public:
    // `bell` rings, on another thread, whenever something waits for take().
    explicit FolderContents(std::shared_ptr<const Doorbell> bell) : bell_(std::move(bell)) {}
    FolderContents(const FolderContents&) = delete;
    FolderContents& operator=(const FolderContents&) = delete;
    // Tells every thread of the folder's to stop, and waits for none.
    ~FolderContents();

    enum class Opening
    {
        Opened,  // read and in the lists, followed
        Failed,  // cannot be read: nothing changed
        Waiting, // no answer within AnswerWait: path() is the folder, the lists are empty until take() fills them
    };
    // Reads `folder` (the watch set first) on a thread of its own, waiting for it up to AnswerWait. Opening
    // another folder while one waits drops the one that waits.
    Opening open(const std::string& folder);

    // The folder shown; while one waits, that one.
    const std::string& path() const { return path_; }
    const NameList& folders() const { return folders_; }
    const NameList& files() const { return files_; }
    // Whether the folder shown waits for its read.
    bool waiting() const { return pending_ != nullptr; }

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
    // was applied. `lost` when a change was Lost: the rest is not applied.
    // `written` names the model files whose file may now be another or hold other bytes, in order: each one
    // that came (made, moved in, or put over a file of its name) or was written while listed. A name may come
    // again after others, and may have gone again by the end.
    struct Applied
    {
        std::vector<RowChange> rows;
        std::vector<std::string> written;
        bool lost = false;
    };
    Applied apply(const std::vector<ResolvedChange>& changes);

    // What the folder's threads handed over, as one step for the window.
    struct Update
    {
        enum class Kind
        {
            Opened,    // the folder that waited was read and is in the lists
            Failed,    // the folder that waited cannot be read: the one open before is back (path() empty if none)
            ReadAgain, // the watch lost count and the folder was read again: the lists hold that read, empty
                       // where the folder could no longer be read
            Changed,   // the rows in `applied` came and went, every change handed over taken together
        } kind;
        Applied applied;    // Changed
        std::string folder; // Failed: the folder that could not be read
    };
    // On the window's thread, after the bell: puts everything handed over since in the lists, and says how to
    // show it; nothing when nothing came. Where the lists were put in place whole (Opened, Failed, ReadAgain),
    // the changes that came with them are in them, for the window to show them whole.
    std::optional<Update> take();

private:
    void show(std::string path, FolderEntries entries);
    // Puts what was found in the lists, in order, the changes' rows into `changed`; whether one was a read.
    bool putInPlace(std::vector<FolderFound>& found, Applied& changed);

    const std::shared_ptr<const Doorbell> bell_;
    std::string path_;
    NameList folders_;
    NameList files_;
    std::shared_ptr<FolderFollower> current_; // follows the folder shown
    std::shared_ptr<FolderFollower> pending_; // reads the folder that waits
    // While a folder waits: the one shown before, shown again when the read fails; its follower's changes
    // wait for then.
    std::string previousPath_;
    FolderEntries previous_;
};

// Where the row `row` of `list` stands once `rows` came and went, in order; nowhere once one of them removed it.
std::optional<std::size_t> RowAfter(std::size_t row, const std::vector<FolderContents::RowChange>& rows,
                                    FolderContents::RowChange::List list);

} // namespace fs
