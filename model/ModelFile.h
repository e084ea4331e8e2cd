// The two operations through which the program reaches a model file. Each call opens the file, does its
// positioned read or its one write, and closes it again before it returns, on success and on failure alike,
// so no descriptor or handle outlives a call. Neither operation shows anything; a failure is a value for the
// caller. The same rules hold on POSIX systems and on Windows, where a path is UTF-8 (WTF-8, see WidePath.h).
#pragma once

#include "ModelRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace model {

// Why a file could not be used; the window tells these apart.
enum class FileFailure
{
    NotFound,       // nothing at the path (never created)
    NotRegularFile, // a folder, FIFO, device or socket
    NoPermission,   // permission denied, or a read-only file or medium
    IoError,        // any other refusal by the file system
    NotTavo,        // WriteDistance only: the file no longer carries the kind marker, so nothing was written
};

using InspectResult = std::variant<ModelRecord, FileFailure>;

struct WriteResult
{
    std::optional<FileFailure> failure; // empty on success
    bool Succeeded() const { return !failure.has_value(); }
};

// Reads the marker at 4256 and the Distance at 4264 of the regular file at `path` (a byte string, as the
// file system names it). Bytes at or past the end of the file read as 0; there is no length test. The file
// is opened for reading only, so inspecting it is no change to watchers, backup tools or lease holders.
InspectResult InspectModel(const std::string& path);

// Writes `distance` as the four bytes at 4264 of the existing regular file at `path`, and nothing else, but
// only while that file still carries the kind marker: the marker is read through the descriptor (the
// handle, on Windows) that writes, so a file swapped in since the inspection gets NotTavo and no write. A
// shorter file grows to 4268 bytes. Success is reported only once the bytes have reached the device. When
// the write stops partway or the flush fails, the four old bytes are written back and a file that grew is
// cut back to its old length before the failure is reported; only a file system that refuses that as well
// is left otherwise.
WriteResult WriteDistance(const std::string& path, std::int32_t distance);

} // namespace model
