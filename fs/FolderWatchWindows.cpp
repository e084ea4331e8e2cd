// The folder watch on Windows: ReadDirectoryChangesW on a handle of the folder, overlapped, with an event that
// the window's message loop waits on beside its messages. Unlike a bare change notification it gives the name
// of each entry made, removed or renamed, so the lists change by a row and the folder is not read again. When
// more changes came than its buffer holds, Windows keeps none of them, and the watch says Lost. Windows goes on
// collecting changes on the handle between two reads, so none is missed while one is being taken.
#include "FolderWatch.h"
#include "WidePath.h"

#include <windows.h>

#include <memory>

namespace fs {

struct FolderWatch::System
{
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    ~System()
    {
        if (pending) {
            // The system writes into the buffer until the read has ended: cancelled, it ends at once.
            ::CancelIoEx(folder, &overlapped);
            DWORD ignored = 0;
            ::GetOverlappedResult(folder, &overlapped, &ignored, TRUE);
        }
        if (folder != INVALID_HANDLE_VALUE)
            ::CloseHandle(folder);
        if (overlapped.hEvent != nullptr)
            ::CloseHandle(overlapped.hEvent);
    }

    // Asks for the next changes of entry names, files' and folders' alike, and of their last write times; the
    // event is signalled when they are in the buffer.
    bool arm()
    {
        constexpr DWORD Followed =
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
        pending = ::ReadDirectoryChangesW(folder, buffer, sizeof buffer, FALSE, Followed, nullptr, &overlapped,
                                          nullptr) != FALSE;
        return pending;
    }

    HANDLE folder = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool pending = false;
    // 64 KiB, the most a read on a network share may ask for; the records are DWORD-aligned.
    alignas(DWORD) unsigned char buffer[64 * 1024];
};

namespace {

using Change = FolderWatch::Change;

// The changes in the `length` bytes of records at `records`, in order.
void AppendChanges(const unsigned char* records, DWORD length, std::vector<Change>& changes)
{
    for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= length;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records + offset);
        const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(wchar_t));
        switch (record->Action) {
        case FILE_ACTION_ADDED:
        case FILE_ACTION_RENAMED_NEW_NAME:
            changes.push_back({Change::Kind::Came, PathFromWide(name)});
            break;
        case FILE_ACTION_REMOVED:
        case FILE_ACTION_RENAMED_OLD_NAME:
            changes.push_back({Change::Kind::Went, PathFromWide(name)});
            break;
        case FILE_ACTION_MODIFIED: // still there under its name, with bytes another program wrote
            changes.push_back({Change::Kind::Written, PathFromWide(name)});
            break;
        default:
            break;
        }
        if (record->NextEntryOffset == 0)
            break;
        offset += record->NextEntryOffset;
    }
}

} // namespace

FolderWatch::FolderWatch()
    : system_(nullptr), wake_(reinterpret_cast<std::intptr_t>(::CreateEventW(nullptr, TRUE, FALSE, nullptr)))
{
}

FolderWatch::~FolderWatch()
{
    stop();
    if (wake_ != 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(wake_));
}

bool FolderWatch::follow(const std::string& folder)
{
    stop();
    auto system = std::make_unique<System>();
    // Shared for deleting too, so that the watch keeps no one from removing or renaming the folder.
    system->folder = ::CreateFileW(SystemPath(folder).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (system->folder == INVALID_HANDLE_VALUE)
        return false;
    system->overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (system->overlapped.hEvent == nullptr || !system->arm())
        return false;
    system_ = system.release();
    return true;
}

void FolderWatch::stop()
{
    delete system_;
    system_ = nullptr;
}

bool FolderWatch::following() const
{
    return system_ != nullptr;
}

std::intptr_t FolderWatch::waitable() const
{
    return system_ != nullptr ? reinterpret_cast<std::intptr_t>(system_->overlapped.hEvent) : 0;
}

bool FolderWatch::wait()
{
    const HANDLE wake = reinterpret_cast<HANDLE>(wake_);
    if (wake == nullptr)
        return system_ != nullptr;
    if (system_ == nullptr)
        return ::WaitForSingleObject(wake, 0) != WAIT_OBJECT_0;
    const HANDLE handles[2] = {wake, system_->overlapped.hEvent};
    return ::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0;
}

void FolderWatch::interrupt()
{
    if (wake_ != 0)
        ::SetEvent(reinterpret_cast<HANDLE>(wake_));
}

std::vector<FolderWatch::Change> FolderWatch::take()
{
    std::vector<Change> changes;
    // Every read that has ended is taken, each followed at once by the next, until one is still waiting.
    while (system_ != nullptr) {
        DWORD length = 0;
        if (!::GetOverlappedResult(system_->folder, &system_->overlapped, &length, FALSE)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_IO_INCOMPLETE)
                break;
            system_->pending = false;
            changes.push_back({Change::Kind::Lost, {}});
            // ERROR_NOTIFY_ENUM_DIR: more changes than the buffer holds. Any other failure ends the watch (the
            // folder itself removed, a share gone), as a read that fails once may fail at once again.
            if (error != ERROR_NOTIFY_ENUM_DIR) {
                stop();
                break;
            }
        } else {
            system_->pending = false;
            // No bytes: the changes did not fit, and Windows kept none of them.
            if (length == 0)
                changes.push_back({Change::Kind::Lost, {}});
            else
                AppendChanges(system_->buffer, length, changes);
        }
        if (!system_->arm()) {
            changes.push_back({Change::Kind::Lost, {}});
            stop();
        }
    }
    return changes;
}

} // namespace fs
