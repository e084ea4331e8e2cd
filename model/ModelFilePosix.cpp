// The model file's back end on Linux: open, statx, fstat, pread, pwrite, fdatasync and ftruncate.
#include "ModelFileAccess.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace model::detail {
namespace {

// O_NONBLOCK keeps the open of a FIFO or a device from waiting for a peer; the fstat check turns such a file
// away straight after. O_NOCTTY keeps a terminal named like a model from becoming ours. Never O_CREAT: a
// model deleted since it was inspected must not come back as a new file.
constexpr int OpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

FileFailure FailureFrom(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return FileFailure::NotFound;
    case EISDIR:
    case ENXIO:  // a socket, or a device with nothing behind it
    case ENODEV: // likewise
        return FileFailure::NotRegularFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileFailure::NoPermission;
    default:
        return FileFailure::IoError;
    }
}

int OpenRetrying(const char* path, int flags)
{
    int fd;
    do
        fd = ::open(path, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// statx gives the birth time beside the inode where the file system keeps one: a file deleted and made anew
// may get the old inode number at once (ext4 hands freed numbers out again), but never the old birth time.
int StatusOf(int fd, struct statx& status)
{
    return ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_INO | STATX_BTIME,
                   &status);
}

FileIdentity IdentityFrom(const struct statx& status)
{
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    return {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
            born ? static_cast<std::uint64_t>(status.stx_btime.tv_sec) * 1000000000u + status.stx_btime.tv_nsec : 0};
}

} // namespace

std::variant<SystemFile, FileFailure> SystemFile::Open(const std::string& path, Access access)
{
    const int fd = OpenRetrying(path.c_str(), (access == Access::Read ? O_RDONLY : O_RDWR) | OpenFlags);
    if (fd < 0)
        return FailureFrom(errno);

    SystemFile file(fd);
    struct statx status;
    if (StatusOf(fd, status) != 0)
        return FailureFrom(errno);
    if (!S_ISREG(status.stx_mode))
        return FileFailure::NotRegularFile;
    file.size_ = static_cast<std::int64_t>(status.stx_size);
    file.identity_ = IdentityFrom(status);
    return file;
}

std::optional<FileIdentity> SystemFile::CurrentIdentity() const
{
    struct statx status;
    if (StatusOf(static_cast<int>(handle_), status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

SystemFile::SystemFile(SystemFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(other.size_), identity_(other.identity_)
{
}

SystemFile::~SystemFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::optional<std::int64_t> SystemFile::CurrentSize() const
{
    struct stat status;
    if (::fstat(static_cast<int>(handle_), &status) != 0)
        return std::nullopt;
    return status.st_size;
}

Transfer SystemFile::Read(std::int64_t offset, unsigned char* bytes, std::size_t count) const
{
    const int fd = static_cast<int>(handle_);
    std::fill(bytes, bytes + count, 0);
    Transfer read;
    while (read.done < count) {
        const ssize_t n = ::pread(fd, bytes + read.done, count - read.done, offset + static_cast<off_t>(read.done));
        if (n > 0)
            read.done += static_cast<std::size_t>(n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            return {read.done, FailureFrom(errno)};
    }
    return read;
}

Transfer SystemFile::Write(std::int64_t offset, const Field& bytes, std::size_t count) const
{
    const int fd = static_cast<int>(handle_);
    Transfer written;
    while (written.done < count) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written.done, count - written.done, offset + static_cast<off_t>(written.done));
        if (n > 0)
            written.done += static_cast<std::size_t>(n);
        else if (n == 0)
            return {written.done, FileFailure::IoError}; // no progress and no reason: give up rather than spin
        else if (errno != EINTR)
            return {written.done, FailureFrom(errno)};
    }
    return written;
}

std::optional<FileFailure> SystemFile::Flush() const
{
    while (::fdatasync(static_cast<int>(handle_)) != 0) {
        if (errno != EINTR)
            return FailureFrom(errno);
    }
    return std::nullopt;
}

void SystemFile::Truncate(std::int64_t size) const
{
    while (::ftruncate(static_cast<int>(handle_), size) != 0 && errno == EINTR) {
    }
}

} // namespace model::detail
