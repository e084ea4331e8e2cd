#include "ModelFile.h"

#include <algorithm>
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

// Owns a descriptor so that every return closes it. What close reports is not waited for: an inspection
// has read what it needed by then, and a write counts once fdatasync has put its bytes on the device.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Get() const { return fd_; }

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

// Opens the regular file at `path`, following links, with `access` (O_RDONLY or O_RDWR).
std::variant<OpenedFile, FileFailure> OpenRegularFile(const std::string& path, int access)
{
    const int fd = OpenRetrying(path.c_str(), access | OpenFlags);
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

using Field = std::array<unsigned char, 4>;

std::int32_t FromLittleEndian(const Field& bytes)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

Field ToLittleEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

// How far a read or a write of a field got: the bytes done, and 0 or the errno that stopped it.
struct Transfer
{
    std::size_t done = 0;
    int error = 0;
};

// Reads the field at `offset` as far as the file reaches; the bytes past its end stay 0.
Transfer ReadField(int fd, off_t offset, Field& bytes)
{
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
            return {read.done, errno};
    }
    return read;
}

// Writes the first `count` bytes of `bytes` at `offset`.
Transfer WriteBytes(int fd, off_t offset, const Field& bytes, std::size_t count)
{
    Transfer written;
    while (written.done < count) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written.done, count - written.done, offset + static_cast<off_t>(written.done));
        if (n > 0)
            written.done += static_cast<std::size_t>(n);
        else if (n == 0)
            return {written.done, EIO}; // no progress and no reason: give up rather than spin
        else if (errno != EINTR)
            return {written.done, errno};
    }
    return written;
}

int Flush(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Undoes a write that failed: the first `changed` bytes at the Distance get their old values back, where the
// file had them, and a file that was shorter than the record is cut back to `size`. A write goes forward from
// the Distance's first byte, so no byte beyond `changed` was touched. This is best effort: a file system
// that refused the write may refuse this too, and then the file keeps what it has; the caller reports the
// write's own failure either way.
void Restore(int fd, off_t size, const Field& old, std::size_t had, std::size_t changed)
{
    WriteBytes(fd, DistanceOffset, old, std::min(had, changed));
    if (size < RecordEnd) {
        while (::ftruncate(fd, size) != 0 && errno == EINTR) {
        }
    }
    Flush(fd);
}

WriteResult Failed(int error)
{
    return WriteResult{FailureFrom(error)};
}

} // namespace

InspectResult InspectModel(const std::string& path)
{
    auto opened = OpenRegularFile(path, O_RDONLY);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return *failure;
    const int fd = std::get<OpenedFile>(opened).file.Get();

    Field marker;
    Field distance;
    if (const int error = ReadField(fd, MarkerOffset, marker).error)
        return FailureFrom(error);
    if (const int error = ReadField(fd, DistanceOffset, distance).error)
        return FailureFrom(error);
    return ModelRecord{FromLittleEndian(marker), FromLittleEndian(distance)};
}

WriteResult WriteDistance(const std::string& path, std::int32_t distance)
{
    auto opened = OpenRegularFile(path, O_RDWR);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return WriteResult{*failure};
    const int fd = std::get<OpenedFile>(opened).file.Get();
    const off_t size = std::get<OpenedFile>(opened).size;

    // Read through the descriptor that writes, so the marker and the old bytes belong to the very file that
    // is written, whatever was put at the path since the inspection.
    Field marker;
    if (const int error = ReadField(fd, MarkerOffset, marker).error)
        return Failed(error);
    if (FromLittleEndian(marker) != TavoMarker)
        return WriteResult{FileFailure::NotTavo};
    Field old;
    const Transfer had = ReadField(fd, DistanceOffset, old);
    if (had.error != 0)
        return Failed(had.error);

    const Transfer written = WriteBytes(fd, DistanceOffset, ToLittleEndian(distance), old.size());
    // Success means the bytes are on the device, not just in the page cache. fdatasync also carries the new
    // length of a file that grew.
    const int error = written.error != 0 ? written.error : Flush(fd);
    if (error != 0) {
        Restore(fd, size, old, had.done, written.done);
        return Failed(error);
    }
    return WriteResult{};
}

} // namespace model
