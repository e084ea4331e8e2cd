// Fast reading of one folder for the directory and file lists: one pass of readdir that trusts the entry
// type the file system reports and asks stat only where it reports none or a symbolic link. The names go
// into one buffer, so that a folder of many thousand entries costs few allocations.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

namespace listing {

// Names as the file system gives them, held back to back in one buffer.
class NameList
{
public:
    qsizetype size() const { return static_cast<qsizetype>(spans_.size()); }
    bool empty() const { return spans_.empty(); }
    QByteArrayView operator[](qsizetype index) const
    {
        const Span& span = spans_[static_cast<std::size_t>(index)];
        return QByteArrayView(bytes_.constData() + span.offset, span.length);
    }
    // The position of `name`, or -1.
    qsizetype indexOf(QByteArrayView name) const;

    void append(QByteArrayView name);
    // Orders the names without regard to letter case; names that differ only in case keep a fixed order.
    void sortCaseless();

private:
    struct Span
    {
        std::uint32_t offset;
        std::uint32_t length;
    };
    QByteArray bytes_;
    std::vector<Span> spans_;
};

enum class EntryKind
{
    Folder,      // directories and links to directories
    RegularFile, // regular files and links to regular files
};

using NameFilter = bool (*)(QByteArrayView name);

// The names, in the order the file system gives them, of the entries of `folder` of the given kind whose
// names pass `nameFilter` (when given). Names beginning with "." (hidden entries, "." and "..") are left
// out. No list at all (nullopt) when the folder cannot be opened or read.
std::optional<NameList> ReadFolder(const QByteArray& folder, EntryKind kind, NameFilter nameFilter = nullptr);

// Both kinds of entry of one folder, from one pass.
struct FolderEntries
{
    NameList folders;
    NameList files;
};

// The folders of `folder` and its regular files whose names pass `fileFilter` (when given), as ReadFolder
// gives each kind, read in one pass: the directory and file lists show the same folder, and a large folder
// costs most in reading its entries. Nothing (nullopt) when the folder cannot be opened or read.
std::optional<FolderEntries> ReadFolderEntries(const QByteArray& folder, NameFilter fileFilter = nullptr);

// Whether `name` ends in ".mdl" in any letter case.
bool IsModelFileName(QByteArrayView name);

} // namespace listing
