// Reading one folder for the directory and file lists: its subfolders and its model files, in one pass. No
// toolkit types; a POSIX and a Windows back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// Names as the file system gives them (Path.h), held back to back in one buffer, so that a folder of a million
// entries costs few allocations.
class NameList
{
public:
    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t index) const
    {
        const Span& span = spans_[index];
        return std::string_view(bytes_.data() + span.offset, span.length);
    }

    void append(std::string_view name);
    // Orders the names as the lists show them (CaselessBefore).
    void sortCaseless();
    // The row of `name` in a list sorted by sortCaseless, or where it would go (its insertion point), and
    // whether it is there.
    struct Place
    {
        std::size_t row;
        bool found;
    };
    Place find(std::string_view name) const;
    void insert(std::size_t row, std::string_view name);
    void erase(std::size_t row);

private:
    struct Span
    {
        std::uint32_t offset;
        std::uint32_t length;
    };
    void compact();

    std::string bytes_;
    std::vector<Span> spans_;
    std::size_t deadBytes_ = 0; // bytes of erased names still in bytes_
};

// The order of the lists: without regard to letter case; names that differ only in case go by their bytes, so
// the order is the same whatever order the names came in.
bool CaselessBefore(std::string_view a, std::string_view b);

// Whether `name` ends in ".mdl" in any letter case: the one rule of which files the file list shows.
bool IsModelFileName(std::string_view name);

enum class EntryKind
{
    Folder,      // folders, and links (junctions) to folders
    RegularFile, // regular files, and links to them
};

// Both kinds of entry of one folder, in the order the file system gives them.
struct FolderEntries
{
    NameList folders;
    NameList files; // those whose names pass IsModelFileName
};

// The subfolders and model files of `folder`, read in one pass: both lists show the same folder, and a large
// folder costs most in reading its entries. Hidden entries ("." and ".." and names beginning with "." on Linux,
// entries marked hidden on Windows) are left out. Nothing (nullopt) when the folder cannot be opened or read.
std::optional<FolderEntries> ReadFolder(std::string_view folder);

// What the entry `name` of `folder` is now, following links; nothing when it is gone, hidden, or of another kind
// (a device, a dangling link). For the names a watch reports.
std::optional<EntryKind> KindOf(std::string_view folder, std::string_view name);

} // namespace fs
