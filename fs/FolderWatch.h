// A watch on one folder's entries: inotify on Linux, a change notification on Windows. It never polls: where
// no watch can be had, nothing is followed and the caller shows the folder as it was read. Setting it up
// reaches the file system, so it is made on a thread of the folder's own, which also waits on it (wait) and
// which another thread may wake (interrupt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fs {

class FolderWatch
{
public:
    FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch();

    // Follows `folder` in place of whatever was followed before; set up before the folder is read, so that a
    // change made during the read is reported too. False when no watch can be had (no instance or watch left
    // to the user, a file system that reports nothing): then nothing is followed.
    bool follow(const std::string& folder);
    void stop();
    bool following() const;

    // What a thread waits on while something is followed: a descriptor that turns readable (Linux), or an
    // event handle that is signalled (Windows). -1 (Linux) or 0 (Windows) otherwise.
    std::intptr_t waitable() const;
    // Waits until changes may be there to take, or interrupt is called; false once interrupted (and from then
    // on). Returns at once while nothing is followed.
    bool wait();
    // Any thread: ends the wait under way or the next one.
    void interrupt();

    struct Change
    {
        enum class Kind
        {
            Came, // an entry of this name appeared (made, moved in, or renamed to it)
            Went, // the entry of this name is gone (removed, moved out, or renamed from it)
            // the file of this name was written: closed after writing (Linux), its last write time changed
            // (Windows)
            Written,
            Lost, // the system lost count of the changes, or gives no names: read the folder again
        };
        Kind kind;
        std::string name; // empty for Lost
    };
    // The changes reported since the last call, in the order they happened, without waiting for any. Where the
    // folder itself went (removed, moved away, its file system unmounted) a Lost ends them and nothing is
    // followed any more: the caller opens the folder afresh.
    std::vector<Change> take();

private:
    struct System;
    System* system_;
    std::intptr_t wake_; // an eventfd (Linux) or a manual-reset event (Windows) that interrupt signals
};

} // namespace fs
