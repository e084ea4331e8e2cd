#include "ModelFile.h"
#include "ModelFileAccess.h"

#include <algorithm>
#include <array>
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

// Whether the bytes read at the marker's place make the file a model, by the record's own rule.
bool CarriesMarker(const Field& marker)
{
    return IsAccepted(ModelRecord{.Marker = FromLittleEndian(marker)});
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

// Whether every byte from `from` up to the Distance reads as 0, as the gap a growing write leaves does.
bool GapIsEmpty(const SystemFile& file, std::int64_t from)
{
    std::array<unsigned char, DistanceOffset> gap;
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(DistanceOffset - from, 0));
    if (file.Read(from, gap.data(), count).failure)
        return false;
    return std::all_of(gap.begin(), gap.begin() + count, [](unsigned char byte) { return byte == 0; });
}

// Takes back what a write added to a file that another program changed meanwhile, as far as that loses none
// of the other program's bytes: nothing while the Distance's bytes are no longer the ones written (the other
// program wrote or cut there after this write), else the old bytes, and the old length of a file that grew,
// but only while the file is still as long as this write made it and the gap it made is still empty.
void TakeBack(const SystemFile& file, const Field& old, std::size_t had, const Field& written)
{
    Field now;
    if (file.Read(DistanceOffset, now).done != now.size() || now != written)
        return;
    file.Write(DistanceOffset, old, had);
    if (file.Size() < RecordEnd && file.CurrentSize() == RecordEnd && GapIsEmpty(file, file.Size()))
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
    return InspectedModel{{FromLittleEndian(marker), FromLittleEndian(distance)}, file.Identity()};
}

WriteResult WriteDistance(const std::string& path, const FileIdentity& inspected, std::int32_t distance)
{
    auto opened = SystemFile::Open(path, Access::ReadWrite);
    if (auto* failure = std::get_if<FileFailure>(&opened)) {
        // The path led to the inspected regular file; leading to none now, it no longer leads to that one.
        if (*failure == FileFailure::NotFound || *failure == FileFailure::NotRegularFile)
            return WriteResult{FileFailure::Gone, std::nullopt};
        return WriteResult{*failure, std::nullopt};
    }
    const auto& file = std::get<SystemFile>(opened);
    // Checked on the open file, so that what is written is the file that was inspected, whatever the path
    // leads to by now.
    if (file.Identity() != inspected)
        return WriteResult{FileFailure::Replaced, std::nullopt};
    // From here on the result names the file as it stands then, whatever this call wrote or took back.
    const auto result = [&file](std::optional<FileFailure> failure) {
        return WriteResult{failure, file.CurrentIdentity()};
    };

    Field old;
    const Transfer had = file.Read(DistanceOffset, old);
    if (had.failure)
        return result(had.failure);
    // The marker is read last, straight before the write, so that another program has the least time to
    // change the file between the check and the write.
    Field marker;
    if (const auto failure = file.Read(MarkerOffset, marker).failure)
        return result(failure);
    if (!CarriesMarker(marker))
        return result(FileFailure::NotTavo);

    const Field bytes = ToLittleEndian(distance);
    const Transfer written = file.Write(DistanceOffset, bytes, bytes.size());
    // Success means the bytes are on the device, not just in a cache; the flush also carries the new length
    // of a file that grew.
    const auto failure = written.failure ? written.failure : file.Flush();
    if (failure) {
        Restore(file, old, had.done, written.done);
        return result(failure);
    }

    // No system call checks and writes in one step, so another program may have rewritten the file between
    // the check and the write: the file read again must still be the model the write meant.
    Field markerAfter;
    const bool stillModel = !file.Read(MarkerOffset, markerAfter).failure && CarriesMarker(markerAfter);
    if (!stillModel || file.CurrentSize() != std::max(file.Size(), RecordEnd)) {
        TakeBack(file, old, had.done, bytes);
        return result(FileFailure::ChangedWhileWritten);
    }
    return result(std::nullopt);
}

} // namespace model
