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

// Why a file could not be used.
enum class FileFailure
{
    NotFound,       // nothing at the path (never created)
    NotRegularFile, // a folder, FIFO, device or socket
    NoPermission,   // permission denied, or a read-only file or medium
    IoError,        // any other refusal by the file system
    // WriteDistance only: nothing was written, as the path now leads to another file than the one inspected
    // (one renamed or copied into its place, a folder mounted over or unmounted from under it).
    Replaced,
    // WriteDistance only: nothing was written, as the path no longer leads to a regular file: nothing is there
    // (the file was deleted or renamed away, or a link there leads nowhere), or a folder, FIFO, device or
    // socket is, or a link to one.
    Gone,
    // WriteDistance only: nothing was written, as the file no longer carries the kind marker.
    NotTavo,
    // WriteDistance only: another program changed the file while it was written (its marker or its length is
    // not what the write left); what the write added was taken back where that could lose none of the other
    // program's bytes.
    ChangedWhileWritten,
};

// Which file a path led to when it was opened. No two files that exist at the same time share one, and a file
// made anew in place of a deleted one, which may be given the deleted one's number, is told from it by its
// creation time: on Linux the device, the inode and the birth time, where the file system keeps one; on
// Windows the volume serial number, the file index and the creation time. A file rewritten in place keeps
// its own, except where the system gives its last write as its creation time (Wine on a Linux file system).
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t born = 0; // the creation time, nanoseconds since 1970; 0 where it is not known
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What an inspection gives: the record, and which file it was read from, for the write that may follow.
struct InspectedModel
{
    ModelRecord record;
    FileIdentity file;
};

using InspectResult = std::variant<InspectedModel, FileFailure>;

struct WriteResult
{
    std::optional<FileFailure> failure; // empty on success
    // The file written, as it stands after this call, for a further write into it: its creation time moves
    // with every write where the system gives the last write as the creation time. Empty when no file was
    // opened, or another than the one inspected was.
    std::optional<FileIdentity> file;
    bool Succeeded() const { return !failure.has_value(); }
};

// Reads the marker at 4256 and the Distance at 4264 of the regular file at `path` (a byte string, as the
// file system names it), and which file that is. Bytes at or past the end of the file read as 0; there is no
// length test. The file is opened for reading only, so inspecting it is no change to watchers, backup tools
// or lease holders.
InspectResult InspectModel(const std::string& path);

// Writes `distance` as the four bytes at 4264 of the existing regular file at `path`, and nothing else, but
// only into the file `inspected` names and only while it still carries the kind marker. Both are checked
// through the descriptor (the handle, on Windows) that writes: another file put at the path since the
// inspection gets Replaced, a file that lost the marker NotTavo, and neither is written; a path that no
// longer leads to a regular file gets Gone. A shorter file
// grows to 4268 bytes. Success is reported only once the bytes have reached the device and the file, read
// again through the same descriptor, still carries the marker and has the length the write left. When the
// write stops partway or the flush fails, the four old bytes are written back and a file that grew is cut
// back to its old length before the failure is reported; only a file system that refuses that as well is
// left otherwise. For a file that another program changed during the write, see ChangedWhileWritten.
WriteResult WriteDistance(const std::string& path, const FileIdentity& inspected, std::int32_t distance);

} // namespace model
