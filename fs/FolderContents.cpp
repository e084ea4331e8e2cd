#include "FolderContents.h"

#include <optional>
#include <utility>

namespace fs {

bool FolderContents::open(const std::string& folder)
{
    // Followed before the read, so that what changes while it reads is reported rather than missed. Where no
    // watch can be had the folder is still shown, as it was read.
    watch_.follow(folder);
    std::optional<FolderEntries> entries = ReadFolder(folder);
    if (!entries) {
        // The lists still show the folder that was open, so the watch goes back to it.
        if (path_.empty())
            watch_.stop();
        else
            watch_.follow(path_);
        return false;
    }
    path_ = folder;
    ++openings_;
    replace(std::move(*entries));
    return true;
}

FolderContents::~FolderContents()
{
    if (reader_.joinable())
        reader_.join();
}

std::optional<std::intptr_t> FolderContents::waitable() const
{
    if (!watch_.following() || readingAgain())
        return std::nullopt;
    return watch_.waitable();
}

FolderContents::Applied FolderContents::takeChanges()
{
    if (readingAgain())
        return {};
    Applied applied = apply(watch_.take());
    if (applied.lost)
        readAgain();
    return applied;
}

void FolderContents::readAgain()
{
    if (reader_.joinable()) {
        readAgain_ = true;
        return;
    }
    startRead();
}

void FolderContents::startRead()
{
    watch_.follow(path_);
    readOpening_ = openings_;
    reader_ = std::thread([this, folder = path_] {
        std::optional<FolderEntries> entries = ReadFolder(folder);
        // Sorted here, where a million names take longest; sorting them again in place is quick.
        if (entries) {
            entries->folders.sortCaseless();
            entries->files.sortCaseless();
        }
        read_ = std::move(entries);
        readDone_();
    });
}

bool FolderContents::takeReadAgain()
{
    if (!reader_.joinable())
        return false;
    reader_.join();
    std::optional<FolderEntries> entries = std::exchange(read_, std::nullopt);
    const bool current = readOpening_ == openings_;
    if (current)
        replace(entries ? std::move(*entries) : FolderEntries{});
    if (std::exchange(readAgain_, false))
        startRead();
    return current;
}

FolderContents::Applied FolderContents::apply(const std::vector<FolderWatch::Change>& changes)
{
    Applied applied;
    // A file made and written, or written in several goes, is named once.
    const auto written = [&applied](const std::string& name) {
        if (applied.written.empty() || applied.written.back() != name)
            applied.written.push_back(name);
    };
    for (const FolderWatch::Change& change : changes) {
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
        // What the entry is now rather than when it came: where it changed since, that change comes later in
        // `changes` and leaves the lists as the folder is.
        const std::optional<EntryKind> kind = KindOf(path_, change.name);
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

void FolderContents::replace(FolderEntries entries)
{
    entries.folders.sortCaseless();
    entries.files.sortCaseless();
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
