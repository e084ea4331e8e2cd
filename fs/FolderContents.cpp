#include "FolderContents.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fs {

std::vector<ResolvedChange> Resolve(const std::string& folder, const std::vector<FolderWatch::Change>& changes)
{
    std::vector<ResolvedChange> resolved;
    resolved.reserve(changes.size());
    for (const FolderWatch::Change& change : changes) {
        std::optional<EntryKind> kind;
        if (change.kind == FolderWatch::Change::Kind::Came)
            kind = KindOf(folder, change.name);
        resolved.push_back({change, kind});
    }
    return resolved;
}

// What an opening's thread found: a read (`read`, the entries, none where it failed) or a batch of changes.
struct FolderFound
{
    bool read = false;
    std::optional<FolderEntries> entries;
    std::vector<ResolvedChange> changes;
};

// How long a watch that woke waits before it takes its changes: far below what a person notices.
constexpr std::chrono::milliseconds Settle{10};

// One opening's own thread and what it hands over: the watch set, the folder read, then each batch of changes
// the watch reports, resolved, and each read made again after the watch lost count. It ends when told to stop
// (at the next step its file system lets it reach), when its folder cannot be read as it opens, or when the
// watch follows nothing any more.
class FolderFollower
{
public:
    using Found = FolderFound;

    static std::shared_ptr<FolderFollower> Start(std::string folder, std::shared_ptr<const Doorbell> bell)
    {
        auto follower = std::make_shared<FolderFollower>(std::move(folder), std::move(bell));
        std::thread([follower] { follower->run(); }).detach();
        return follower;
    }

    FolderFollower(std::string folder, std::shared_ptr<const Doorbell> bell)
        : folder_(std::move(folder)), bell_(std::move(bell))
    {
    }

    // Whether something was found within `limit`.
    bool waitFor(std::chrono::milliseconds limit)
    {
        std::unique_lock guard(lock_);
        return found_.wait_for(guard, limit, [this] { return !queue_.empty(); });
    }

    std::vector<Found> take()
    {
        const std::lock_guard guard(lock_);
        return std::exchange(queue_, {});
    }

    // Any thread; never waits. Nothing found is handed over from now on.
    void stop()
    {
        {
            const std::lock_guard guard(lock_);
            stopped_ = true;
            queue_.clear();
        }
        watch_.interrupt();
    }

private:
    void run()
    {
        if (!read())
            return;
        while (watch_.following() && watch_.wait() && !stopped()) {
            // What another program does in one go (a file removed and made anew, a folder renamed away and
            // another renamed into its name, a burst of files) is taken in one go too, and reaches the lists
            // together, as it would had the window looked only once it was done.
            std::this_thread::sleep_for(Settle);
            const std::vector<FolderWatch::Change> changes = watch_.take();
            const auto lost = std::find_if(changes.begin(), changes.end(), [](const FolderWatch::Change& change) {
                return change.kind == FolderWatch::Change::Kind::Lost;
            });
            if (lost != changes.begin()) {
                std::vector<ResolvedChange> resolved = Resolve(folder_, {changes.begin(), lost});
                hand({false, std::nullopt, std::move(resolved)});
            }
            // The changes after it are in the fresh read, which follows the folder afresh (it may have been
            // replaced by another of its name).
            if (lost != changes.end())
                read();
        }
    }

    // Follows the folder, then reads it: what changes while it reads is reported rather than missed. Where no
    // watch can be had the folder is still shown, as it was read. Whether it could be read.
    bool read()
    {
        watch_.follow(folder_);
        if (stopped())
            return false;
        std::optional<FolderEntries> entries = ReadFolder(folder_);
        // Sorted here, where a million names take longest.
        if (entries) {
            entries->folders.sortCaseless();
            entries->files.sortCaseless();
        }
        const bool readable = entries.has_value();
        hand({true, std::move(entries), {}});
        return readable;
    }

    // The bell rings for the first of what waits: the window takes everything at once.
    void hand(Found found)
    {
        {
            const std::lock_guard guard(lock_);
            if (stopped_)
                return;
            queue_.push_back(std::move(found));
            if (queue_.size() > 1)
                return;
        }
        found_.notify_all();
        if (bell_ != nullptr)
            bell_->ring();
    }

    bool stopped() const
    {
        const std::lock_guard guard(lock_);
        return stopped_;
    }

    const std::string folder_;
    const std::shared_ptr<const Doorbell> bell_;
    FolderWatch watch_; // the thread's alone, but for interrupt
    mutable std::mutex lock_;
    std::condition_variable found_;
    std::vector<Found> queue_;
    bool stopped_ = false;
};

namespace {

// Adds `applied` to what `into` holds already: a file made and written, or written in several goes, is named once.
void Append(FolderContents::Applied& into, FolderContents::Applied applied)
{
    into.rows.insert(into.rows.end(), applied.rows.begin(), applied.rows.end());
    for (std::string& name : applied.written)
        if (into.written.empty() || into.written.back() != name)
            into.written.push_back(std::move(name));
}

} // namespace

FolderContents::~FolderContents()
{
    for (const std::shared_ptr<FolderFollower>& follower : {current_, pending_})
        if (follower != nullptr)
            follower->stop();
}

FolderContents::Opening FolderContents::open(const std::string& folder)
{
    std::shared_ptr<FolderFollower> follower = FolderFollower::Start(folder, bell_);
    if (!follower->waitFor(AnswerWait)) {
        if (pending_ != nullptr) {
            pending_->stop();
        } else {
            previousPath_ = std::exchange(path_, {});
            previous_ = {std::move(folders_), std::move(files_)};
        }
        pending_ = std::move(follower);
        path_ = folder;
        folders_ = {};
        files_ = {};
        return Opening::Waiting;
    }
    std::vector<FolderFollower::Found> found = follower->take();
    if (!found.front().entries)
        return Opening::Failed;
    if (pending_ != nullptr) {
        pending_->stop();
        pending_ = nullptr;
        previousPath_.clear();
        previous_ = {};
    }
    if (current_ != nullptr)
        current_->stop();
    current_ = std::move(follower);
    show(folder, std::move(*found.front().entries));
    // Whatever else came already is in the lists before the window shows them whole.
    found.erase(found.begin());
    Applied unseen;
    putInPlace(found, unseen);
    return Opening::Opened;
}

std::optional<FolderContents::Update> FolderContents::take()
{
    std::optional<Update> update;
    std::vector<FolderFollower::Found> found;
    if (pending_ != nullptr) {
        found = pending_->take();
        // The open folder's changes wait for the answer, as the lists they apply to are put aside.
        if (found.empty())
            return update;
        if (found.front().entries) {
            if (current_ != nullptr)
                current_->stop();
            current_ = std::exchange(pending_, nullptr);
            show(path_, std::move(*found.front().entries));
            previousPath_.clear();
            previous_ = {};
            update = Update{Update::Kind::Opened, {}, {}};
            found.erase(found.begin());
        } else {
            pending_ = nullptr;
            std::string failed = std::exchange(path_, {});
            show(std::exchange(previousPath_, {}), std::exchange(previous_, {}));
            update = Update{Update::Kind::Failed, {}, std::move(failed)};
            found.clear();
        }
    }
    if (current_ != nullptr) {
        std::vector<FolderFollower::Found> more = current_->take();
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    if (found.empty())
        return update;
    Applied changed;
    const bool readAgain = putInPlace(found, changed);
    if (update)
        return update;
    if (readAgain)
        return Update{Update::Kind::ReadAgain, {}, {}};
    return Update{Update::Kind::Changed, std::move(changed), {}};
}

bool FolderContents::putInPlace(std::vector<FolderFound>& found, Applied& changed)
{
    bool readAgain = false;
    for (FolderFollower::Found& each : found) {
        if (each.read) {
            show(path_, each.entries ? std::move(*each.entries) : FolderEntries{});
            readAgain = true;
        } else {
            Append(changed, apply(each.changes));
        }
    }
    return readAgain;
}

FolderContents::Applied FolderContents::apply(const std::vector<ResolvedChange>& changes)
{
    Applied applied;
    // A file made and written, or written in several goes, is named once.
    const auto written = [&applied](const std::string& name) {
        if (applied.written.empty() || applied.written.back() != name)
            applied.written.push_back(name);
    };
    for (const auto& [change, kind] : changes) {
        if (change.kind == FolderWatch::Change::Kind::Lost) {
            applied.lost = true;
            break;
        }
        const NameList::Place inFolders = folders_.find(change.name);
        const NameList::Place inFiles = files_.find(change.name);
        if (change.kind == FolderWatch::Change::Kind::Written) {
            if (inFiles.found)
                written(change.name);
            continue;
        }
        if (change.kind == FolderWatch::Change::Kind::Went) {
            if (inFolders.found) {
                folders_.erase(inFolders.row);
                applied.rows.push_back({RowChange::List::Folders, false, inFolders.row});
            } else if (inFiles.found) {
                files_.erase(inFiles.row);
                applied.rows.push_back({RowChange::List::Files, false, inFiles.row});
            }
            continue;
        }
        if (inFolders.found)
            continue;
        // What the entry was when its thread looked rather than when it came: where it changed since, that
        // change comes later in `changes` and leaves the lists as the folder is.
        const bool model = kind == EntryKind::RegularFile && IsModelFileName(change.name);
        if (inFiles.found && model) {
            written(change.name);
            continue;
        }
        if (inFiles.found) {
            // Something other than a model file was put over one, and no Went comes for the model.
            files_.erase(inFiles.row);
            applied.rows.push_back({RowChange::List::Files, false, inFiles.row});
        }
        if (kind == EntryKind::Folder) {
            folders_.insert(inFolders.row, change.name);
            applied.rows.push_back({RowChange::List::Folders, true, inFolders.row});
        } else if (model) {
            files_.insert(inFiles.row, change.name);
            applied.rows.push_back({RowChange::List::Files, true, inFiles.row});
            written(change.name);
        }
    }
    return applied;
}

void FolderContents::show(std::string path, FolderEntries entries)
{
    path_ = std::move(path);
    folders_ = std::move(entries.folders);
    files_ = std::move(entries.files);
}

std::optional<std::size_t> RowAfter(std::size_t row, const std::vector<FolderContents::RowChange>& rows,
                                    FolderContents::RowChange::List list)
{
    for (const FolderContents::RowChange& change : rows) {
        if (change.list != list)
            continue;
        if (change.inserted && change.row <= row)
            ++row;
        else if (!change.inserted && change.row == row)
            return std::nullopt;
        else if (!change.inserted && change.row < row)
            --row;
    }
    return row;
}

} // namespace fs
