#include "ModelFile.h"
#include "ModelFileAccess.h"

#include <algorithm>
#include <cstddef>

namespace model {
namespace {

using detail::Access;
using detail::Field;
using detail::SystemFile;
using detail::Transfer;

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

// Undoes a write that failed: the first `changed` bytes at the Distance get their old values back, where the
// file had them, and a file that was shorter than the record is cut back to its old length. A write goes
// forward from the Distance's first byte, so no byte beyond `changed` was touched. This is best effort: a
// file system that refused the write may refuse this too, and then the file keeps what it has; the caller
// reports the write's own failure either way.
void Restore(const SystemFile& file, const Field& old, std::size_t had, std::size_t changed)
{
    file.Write(DistanceOffset, old, std::min(had, changed));
    if (file.Size() < RecordEnd)
        file.Truncate(file.Size());
    file.Flush();
}

} // namespace

InspectResult InspectModel(const std::string& path)
{
    auto opened = SystemFile::Open(path, Access::Read);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return *failure;
    const auto& file = std::get<SystemFile>(opened);

    Field marker;
    Field distance;
    if (const auto failure = file.Read(MarkerOffset, marker).failure)
        return *failure;
    if (const auto failure = file.Read(DistanceOffset, distance).failure)
        return *failure;
    return ModelRecord{FromLittleEndian(marker), FromLittleEndian(distance)};
}

WriteResult WriteDistance(const std::string& path, std::int32_t distance)
{
    auto opened = SystemFile::Open(path, Access::ReadWrite);
    if (auto* failure = std::get_if<FileFailure>(&opened))
        return WriteResult{*failure};
    const auto& file = std::get<SystemFile>(opened);

    // Read through the file that is written, so the marker and the old bytes belong to the very file that
    // is written, whatever was put at the path since the inspection.
    Field marker;
    if (const auto failure = file.Read(MarkerOffset, marker).failure)
        return WriteResult{failure};
    if (FromLittleEndian(marker) != TavoMarker)
        return WriteResult{FileFailure::NotTavo};
    Field old;
    const Transfer had = file.Read(DistanceOffset, old);
    if (had.failure)
        return WriteResult{had.failure};

    const Transfer written = file.Write(DistanceOffset, ToLittleEndian(distance), old.size());
    // Success means the bytes are on the device, not just in a cache; the flush also carries the new length
    // of a file that grew.
    const auto failure = written.failure ? written.failure : file.Flush();
    if (failure) {
        Restore(file, old, had.done, written.done);
        return WriteResult{failure};
    }
    return WriteResult{};
}

} // namespace model
