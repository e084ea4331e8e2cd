// The two operations through which the program reaches a model file. Each call opens the file, does its
// positioned read or its one write, and closes it again before it returns, on success and on failure alike,
// so no descriptor outlives a call. Neither operation shows anything; a failure is a value for the caller.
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
};

using InspectResult = std::variant<ModelRecord, FileFailure>;

struct WriteResult
{
    std::optional<FileFailure> failure; // empty on success
    bool Succeeded() const { return !failure.has_value(); }
};

// Reads the marker at 4256 and the Distance at 4264 of the regular file at `path` (a byte string, as the
// file system names it). Bytes at or past the end of the file read as 0; there is no length test. A file
// that cannot be opened for writing is read through a read-only descriptor instead.
InspectResult InspectModel(const std::string& path);

// Writes `distance` as the four bytes at 4264 of the existing regular file at `path`, and nothing else.
// A shorter file grows to 4268 bytes. Success is reported only once the bytes have reached the device.
WriteResult WriteDistance(const std::string& path, std::int32_t distance);

} // namespace model
