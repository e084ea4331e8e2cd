#include "FolderWatch.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs {
namespace {

// The entries coming and going, a file closed after it was written, and the folder itself going. Attribute
// changes and single writes are left out: they change no entry's name or kind, and a file being written would
// report one for every write; the close comes once, when the writer is done.
constexpr std::uint32_t WatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The watch is gone or follows the folder to a name that is not the one shown.
constexpr std::uint32_t FolderWent = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

// One inotify instance for the watch's lifetime, and the one watch on the followed folder (-1: none).
struct FolderWatch::System
{
    int instance = -1;
    int watch = -1;
};

FolderWatch::FolderWatch() : system_(new System), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FolderWatch::~FolderWatch()
{
    if (system_->instance >= 0)
        close(system_->instance);
    if (wake_ >= 0)
        close(static_cast<int>(wake_));
    delete system_;
}

bool FolderWatch::follow(const std::string& folder)
{
    stop();
    if (system_->instance < 0) {
        system_->instance = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (system_->instance < 0)
            return false;
    }
    system_->watch = inotify_add_watch(system_->instance, folder.c_str(), WatchedEvents);
    return system_->watch >= 0;
}

void FolderWatch::stop()
{
    // The events the old watch had queued stay in the instance; take() passes them over by their descriptor,
    // which the kernel does not hand out again soon.
    if (system_->watch >= 0)
        inotify_rm_watch(system_->instance, system_->watch);
    system_->watch = -1;
}

bool FolderWatch::following() const
{
    return system_->watch >= 0;
}

std::intptr_t FolderWatch::waitable() const
{
    return following() ? system_->instance : -1;
}

bool FolderWatch::wait()
{
    pollfd waiting[2] = {{static_cast<int>(wake_), POLLIN, 0}, {system_->instance, POLLIN, 0}};
    const nfds_t count = following() ? 2 : 1;
    if (!following() && wake_ < 0)
        return false;
    while (poll(waiting, count, following() ? -1 : 0) < 0 && errno == EINTR) {
    }
    // Without an eventfd the wake cannot be seen here; the caller checks its own stop flag after each wait.
    return (waiting[0].revents & POLLIN) == 0;
}

void FolderWatch::interrupt()
{
    if (wake_ >= 0)
        eventfd_write(static_cast<int>(wake_), 1);
}

std::vector<FolderWatch::Change> FolderWatch::take()
{
    std::vector<Change> changes;
    if (system_->instance < 0)
        return changes;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(system_->instance, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (const char* at = buffer; at < buffer + got;) {
            inotify_event event;
            std::memcpy(&event, at, sizeof event);
            const char* name = at + sizeof event;
            at += sizeof event + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                if (following())
                    changes.push_back({Change::Kind::Lost, {}});
                continue;
            }
            if (!following() || event.wd != system_->watch)
                continue;
            if ((event.mask & FolderWent) != 0) {
                changes.push_back({Change::Kind::Lost, {}});
                stop();
            } else if (event.len > 0 && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                changes.push_back({Change::Kind::Came, std::string(name, strnlen(name, event.len))});
            } else if (event.len > 0 && (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
                changes.push_back({Change::Kind::Went, std::string(name, strnlen(name, event.len))});
            } else if (event.len > 0 && (event.mask & IN_CLOSE_WRITE) != 0) {
                changes.push_back({Change::Kind::Written, std::string(name, strnlen(name, event.len))});
            }
        }
    }
    return changes;
}

} // namespace fs
