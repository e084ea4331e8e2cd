// The model file's back end on Windows: CreateFileW, ReadFile and WriteFile at OVERLAPPED offsets on a
// synchronous handle, FlushFileBuffers and SetFileInformationByHandle.
#include "ModelFileAccess.h"
#include "WidePath.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace model::detail {
namespace {

FileFailure FailureFrom(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return FileFailure::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: // another program holds the file without sharing it
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
        return FileFailure::NoPermission;
    default:
        return FileFailure::IoError;
    }
}

HANDLE Native(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

OVERLAPPED At(std::int64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// 100-nanosecond ticks from 1601 to 1970.
constexpr std::uint64_t TicksTo1970 = 116444736000000000u;

// The volume and the file index, and the creation time: a file deleted and made anew may be given the old
// one's index at once (Wine hands out the Linux inode number, which ext4 gives out again), but not its
// creation time. Where the system gives the last write as the creation time (Wine on a Linux file system),
// that moves with every write, so a file rewritten in place counts as another there.
FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(information.ftCreationTime.dwHighDateTime) << 32 |
                                information.ftCreationTime.dwLowDateTime;
    return {information.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
            ticks > TicksTo1970 ? (ticks - TicksTo1970) * 100 : 0};
}

} // namespace

std::variant<SystemFile, FileFailure> SystemFile::Open(const std::string& path, Access access)
{
    // The long form, so that the path is the file a listing gave, at any length: con.mdl is no device, and
    // t.\a.mdl is not t\a.mdl.
    const std::wstring name = fs::SystemPath(path);
    const DWORD wanted = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Other programs go on reading, writing, renaming and deleting the file while it is open here.
    // OPEN_EXISTING: a model deleted since it was inspected must not come back as a new file.
    const HANDLE handle = ::CreateFileW(name.c_str(), wanted, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder does not open as a file, and Windows calls that "access denied"; its attributes tell it
        // from a file that may not be opened.
        if (error == ERROR_ACCESS_DENIED) {
            const DWORD attributes = ::GetFileAttributesW(name.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return FileFailure::NotRegularFile;
        }
        return FailureFrom(error);
    }

    SystemFile file(reinterpret_cast<std::intptr_t>(handle));
    // A device (NUL, CON, COM1) or a pipe opens like a file; only a file on a disk holds a model.
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return FileFailure::NotRegularFile;
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information))
        return FailureFrom(::GetLastError());
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileFailure::NotRegularFile;
    // Windows refuses to open a read-only file for writing. Wine run by root opens it all the same, since the
    // attribute lives in the Unix mode bits that root passes over; the rule is kept here for both.
    if (access == Access::ReadWrite && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return FileFailure::NoPermission;
    file.size_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 |
                                           information.nFileSizeLow);
    file.identity_ = IdentityFrom(information);
    return file;
}

std::optional<FileIdentity> SystemFile::CurrentIdentity() const
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(Native(handle_), &information))
        return std::nullopt;
    return IdentityFrom(information);
}

SystemFile::SystemFile(SystemFile&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))), size_(other.size_),
      identity_(other.identity_)
{
}

SystemFile::~SystemFile()
{
    if (Native(handle_) != INVALID_HANDLE_VALUE)
        ::CloseHandle(Native(handle_));
}

std::optional<std::int64_t> SystemFile::CurrentSize() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(Native(handle_), &size))
        return std::nullopt;
    return size.QuadPart;
}

Transfer SystemFile::Read(std::int64_t offset, unsigned char* bytes, std::size_t count) const
{
    std::fill(bytes, bytes + count, 0);
    Transfer read;
    while (read.done < count) {
        OVERLAPPED position = At(offset + static_cast<std::int64_t>(read.done));
        DWORD n = 0;
        if (!::ReadFile(Native(handle_), bytes + read.done, static_cast<DWORD>(count - read.done), &n, &position)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF) // a read from the end on: what Linux gives as 0 bytes
                break;
            return {read.done, FailureFrom(error)};
        }
        if (n == 0)
            break;
        read.done += n;
    }
    return read;
}

Transfer SystemFile::Write(std::int64_t offset, const Field& bytes, std::size_t count) const
{
    Transfer written;
    while (written.done < count) {
        OVERLAPPED position = At(offset + static_cast<std::int64_t>(written.done));
        DWORD n = 0;
        const bool wrote = ::WriteFile(Native(handle_), bytes.data() + written.done,
                                       static_cast<DWORD>(count - written.done), &n, &position);
        // Counted before the failure is looked at, so that a restore covers every byte that was stored.
        written.done += n;
        if (!wrote)
            return {written.done, FailureFrom(::GetLastError())};
        if (n == 0)
            return {written.done, FileFailure::IoError}; // no progress and no reason: give up rather than spin
    }
    return written;
}

std::optional<FileFailure> SystemFile::Flush() const
{
    if (!::FlushFileBuffers(Native(handle_)))
        return FailureFrom(::GetLastError());
    return std::nullopt;
}

void SystemFile::Truncate(std::int64_t size) const
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    ::SetFileInformationByHandle(Native(handle_), FileEndOfFileInfo, &end, sizeof end);
}

} // namespace model::detail
