// The model file's back end on POSIX systems: open, fstat, pread, pwrite, fdatasync and ftruncate.
#include "ModelFileAccess.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

std::variant<SystemFile, FileFailure> SystemFile::Open(const std::string& path, Access access)
{
    const int fd = OpenRetrying(path.c_str(), (access == Access::Read ? O_RDONLY : O_RDWR) | OpenFlags);
    if (fd < 0)
        return FailureFrom(errno);

    SystemFile file(fd, 0);
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return FailureFrom(errno);
    if (!S_ISREG(status.st_mode))
        return FileFailure::NotRegularFile;
    file.size_ = status.st_size;
    return file;
}

SystemFile::SystemFile(SystemFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)), size_(other.size_) {}

SystemFile::~SystemFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

Transfer SystemFile::Read(std::int64_t offset, Field& bytes) const
{
    const int fd = static_cast<int>(handle_);
    bytes = {};
    Transfer read;
    while (read.done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + read.done, bytes.size() - read.done, offset + static_cast<off_t>(read.done));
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
