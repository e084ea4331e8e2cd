#include "ModelFile.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace model {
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

// Owns a descriptor so that every early return closes it. The success path closes it with Close() instead,
// because only there does the result of closing decide the outcome.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Get() const { return fd_; }

    // Linux releases the descriptor even when close reports EINTR, so it is never retried; by then the data
    // has been flushed, so an interruption loses nothing.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0 || errno == EINTR; }

private:
    int fd_ = -1;
};

struct OpenedFile
{
    Descriptor file;
    off_t size = 0;
};

int OpenRetrying(const char* path, int flags)
{
    int fd;
    do
        fd = ::open(path, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool CannotWrite(int error)
{
    return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY;
}

// Opens the regular file at `path` for reading and writing, following links. With `readOnlyFallback`, a file
// that refuses writing is opened for reading alone.
std::variant<OpenedFile, FileFailure> OpenRegularFile(const std::string& path, bool readOnlyFallback)
{
    int fd = OpenRetrying(path.c_str(), O_RDWR | OpenFlags);
    if (fd < 0 && readOnlyFallback && CannotWrite(errno))
        fd = OpenRetrying(path.c_str(), O_RDONLY | OpenFlags);
    if (fd < 0)
        return FailureFrom(errno);

    OpenedFile opened{Descriptor(fd)};
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return FailureFrom(errno);
    if (!S_ISREG(status.st_mode))
        return FileFailure::NotRegularFile;
    opened.size = status.st_size;
    return opened;
}

std::int32_t FromLittleEndian(const std::array<unsigned char, 4>& bytes)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

std::array<unsigned char, 4> ToLittleEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

// Reads the field at `offset`. Bytes at or past the end of the file stay 0, so a file that ends inside the
// field gives the bytes it has. Gives 0 or the errno of the failed read.
int ReadField(int fd, off_t offset, std::int32_t& value)
{
    std::array<unsigned char, 4> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            return errno;
    }
    value = FromLittleEndian(bytes);
    return 0;
}

// Writes all four bytes at `offset`. Gives how many reached the file and 0 or the errno of the failure.
std::pair<std::size_t, int> WriteField(int fd, off_t offset, std::int32_t value)
{
    const auto bytes = ToLittleEndian(value);
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + put, bytes.size() - put, offset + static_cast<off_t>(put));
        if (n > 0)
            put += static_cast<std::size_t>(n);
        else if (n == 0)
            return {put, EIO}; // no progress and no reason: give up rather than spin
        else if (errno != EINTR)
            return {put, errno};
    }
    return {put, 0};
}

WriteResult Failed(int error)
{
    return WriteResult{FailureFrom(error)};
}

} // namespace

InspectResult InspectModel(const std::string& path)
{
    auto opened = OpenRegularFile(path, true);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return *failure;
    Descriptor& file = std::get<OpenedFile>(opened).file;

    ModelRecord record;
    if (const int error = ReadField(file.Get(), MarkerOffset, record.Marker))
        return FailureFrom(error);
    if (const int error = ReadField(file.Get(), DistanceOffset, record.Distance))
        return FailureFrom(error);
    if (!file.Close())
        return FailureFrom(errno);
    return record;
}

WriteResult WriteDistance(const std::string& path, std::int32_t distance)
{
    auto opened = OpenRegularFile(path, false);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return WriteResult{*failure};
    auto& [file, size] = std::get<OpenedFile>(opened);

    const auto [put, error] = WriteField(file.Get(), DistanceOffset, distance);
    if (error != 0) {
        // A write cut short by a file-size limit or a full disk may already have grown the file; shrink it back
        // so that a failure leaves the length as it was. Best effort: the write's error is what is reported.
        if (put > 0 && size < RecordEnd) {
            [[maybe_unused]] const int shrunk = ::ftruncate(file.Get(), size);
        }
        return Failed(error);
    }
    // Success means the bytes are on the device, not just in the page cache. fdatasync also carries the new
    // length of a file that grew.
    while (::fdatasync(file.Get()) != 0) {
        if (errno != EINTR)
            return Failed(errno);
    }
    if (!file.Close())
        return Failed(errno);
    return WriteResult{};
}

} // namespace model
