/*
 * Keeps one process-wide map from path to bytes and scripts, which the functions in scripted fill
 * and SystemFile's methods read and change. Open turns a path into the address of its map entry,
 * and later reads, writes, flushes and cuts go through that handle straight to the entry. Files
 * therefore have to be added before they are scripted or opened, and their entries have to stay
 * while a SystemFile uses them.
 */
#include "ScriptedFile.h"
#include "ModelFileAccess.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace scripted {
namespace {

struct File
{
    Bytes bytes;
    model::FileIdentity identity;
    std::deque<WriteStep> writes;
    std::deque<std::optional<model::FileFailure>> flushes;
    bool cutsRefused = false;
    // Counts refused cuts too, so that Unspent can tell a refusal that was met from one that was
    // not.
    int cutsMade = 0;
};

struct Disk
{
    std::map<std::string, File> files;
    std::uint64_t lastIndex = 0;
    int openFiles = 0;
};

Disk& TheDisk()
{
    static Disk disk;
    return disk;
}

// Throws std::out_of_range for a path that was not added, so a mistyped name in a script cannot
// create an empty file.
File& FileAt(const std::string& path)
{
    return TheDisk().files.at(path);
}

} // namespace

void AddFile(const std::string& path, const Bytes& bytes)
{
    Disk& disk = TheDisk();
    // Assigning to an existing entry leaves it at the same address, so open handles see the new
    // bytes but keep the identity they took at opening.
    disk.files[path] = File{bytes, {1, ++disk.lastIndex, 0}, {}, {}, false, 0};
}

void ScriptWrites(const std::string& path, const std::vector<WriteStep>& steps)
{
    FileAt(path).writes.assign(steps.begin(), steps.end());
}

void ScriptFlushes(const std::string& path, const std::vector<std::optional<model::FileFailure>>& results)
{
    FileAt(path).flushes.assign(results.begin(), results.end());
}

void RefuseCuts(const std::string& path)
{
    FileAt(path).cutsRefused = true;
}

std::string Unspent()
{
    std::string unspent;
    for (const auto& [path, file] : TheDisk().files) {
        std::string left;
        if (!file.writes.empty())
            left += ", " + std::to_string(file.writes.size()) + " scripted write(s)";
        if (!file.flushes.empty())
            left += ", " + std::to_string(file.flushes.size()) + " scripted flush(es)";
        if (file.cutsRefused && file.cutsMade == 0)
            left += ", a refused cut";
        // substr(1) drops the leading comma: two writes left on a.mdl give "a.mdl: never reached 2
        // scripted write(s)".
        if (!left.empty())
            unspent += path + ": never reached" + left.substr(1) + "\n";
    }
    return unspent;
}

Bytes BytesOf(const std::string& path)
{
    return FileAt(path).bytes;
}

int OpenFiles()
{
    return TheDisk().openFiles;
}

void RemoveAll()
{
    // The open count goes back to 0 and the entries are destroyed, so every SystemFile has to be
    // gone first; one destroyed later would take the count to -1.
    TheDisk() = Disk{};
}

} // namespace scripted

namespace model::detail {
namespace {

// The handle is the address of the file in the disk's map, which keeps it in place while it is there.
scripted::File& Scripted(std::intptr_t handle)
{
    return *reinterpret_cast<scripted::File*>(handle);
}

// What the script gives for the next call, and `unscripted` once the script has run out.
template <class Step> Step TakeNext(std::deque<Step>& script, const Step& unscripted)
{
    if (script.empty())
        return unscripted;
    const Step next = script.front();
    script.pop_front();
    return next;
}

} // namespace

std::variant<SystemFile, FileFailure> SystemFile::Open(const std::string& path, Access)
{
    auto& files = scripted::TheDisk().files;
    const auto found = files.find(path);
    if (found == files.end())
        return FileFailure::NotFound;
    SystemFile file(reinterpret_cast<std::intptr_t>(&found->second));
    ++scripted::TheDisk().openFiles;
    file.size_ = static_cast<std::int64_t>(found->second.bytes.size());
    file.identity_ = found->second.identity;
    return file;
}

// The source is left with -1, so its destructor skips the decrement and one Open is counted down
// once.
SystemFile::SystemFile(SystemFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(other.size_), identity_(other.identity_)
{
}

SystemFile::~SystemFile()
{
    if (handle_ != -1)
        --scripted::TheDisk().openFiles;
}

std::optional<FileIdentity> SystemFile::CurrentIdentity() const
{
    return identity_;
}

std::optional<std::int64_t> SystemFile::CurrentSize() const
{
    return static_cast<std::int64_t>(Scripted(handle_).bytes.size());
}

Transfer SystemFile::Read(std::int64_t offset, unsigned char* bytes, std::size_t count) const
{
    const scripted::Bytes& held = Scripted(handle_).bytes;
    std::fill(bytes, bytes + count, 0);
    // A start past the end is clamped to it: 4 bytes asked at offset 8 of a 10-byte file give 2,
    // and the rest of the buffer stays zero.
    const auto from = std::min(static_cast<std::size_t>(offset), held.size());
    const std::size_t done = std::min(count, held.size() - from);
    std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(from), done, bytes);
    return {done, std::nullopt};
}

Transfer SystemFile::Write(std::int64_t offset, const Field& bytes, std::size_t count) const
{
    if (count == 0)
        return {};
    scripted::File& file = Scripted(handle_);
    const scripted::WriteStep step = TakeNext(file.writes, scripted::WriteStep{});
    // The rewrite comes before the length is looked at: with 5 bytes rewritten, a write of 4 at
    // offset 8 that fails after 2 leaves 10 bytes, zeros in 5 to 7.
    if (step.rewritten)
        file.bytes = *step.rewritten;
    const std::size_t stored = step.failure ? std::min(step.storedBeforeFailure, count) : count;
    // A write that stores nothing leaves the length alone, as pwrite and WriteFile do.
    const auto end = static_cast<std::size_t>(offset) + stored;
    if (stored > 0 && file.bytes.size() < end)
        file.bytes.resize(end, 0);
    std::copy_n(bytes.begin(), stored, file.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return {stored, step.failure};
}

std::optional<FileFailure> SystemFile::Flush() const
{
    return TakeNext<std::optional<FileFailure>>(Scripted(handle_).flushes, std::nullopt);
}

void SystemFile::Truncate(std::int64_t size) const
{
    scripted::File& file = Scripted(handle_);
    ++file.cutsMade;
    if (!file.cutsRefused)
        file.bytes.resize(static_cast<std::size_t>(size), 0);
}

} // namespace model::detail
