/*
 * Answers real file calls from memory through libfuse. A constructor mounts the file system and
 * starts a loop thread, where handlers serve the requests that the kernel makes of file calls on
 * the mount. Handlers and the test's own calls meet in one State, under its lock. Scripted steps
 * wait in a queue per file, and Write and Flush take one from the front per request. A file has to
 * be added before it is scripted or read back, since those calls use at(), which throws for an
 * unknown name.
 */
#include "FaultyFileSystem.h"

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faulty {

struct File
{
    Bytes bytes;
    std::deque<WriteStep> writes;
    std::deque<int> flushes;
};

// The lock guards files and attributeRequests, which the loop thread and the test both use. The
// other fields are set by the constructor and mount(), and no handler reads them.
struct FileSystem::State
{
    mutable std::mutex lock;
    std::map<std::string, File> files; // by path, "/name"
    std::map<std::string, int> attributeRequests;
    std::string root;
    bool madeRoot = false;
    std::string why;
    fuse* session = nullptr;
    bool mounted = false;
    std::thread loop;
};

namespace {

FileSystem::State& StateOf()
{
    return *static_cast<FileSystem::State*>(fuse_get_context()->private_data);
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    // Nothing cached in the kernel: every stat, read and write of a test reaches the handlers below.
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->attr_timeout = 0;
    // Bypassing the page cache also lets a short count from Write reach the caller as a short
    // write.
    config->direct_io = 1;
    // FUSE hands this return value to the later handlers as private_data, which StateOf casts back
    // to State.
    return fuse_get_context()->private_data;
}

int GetAttributes(const char* path, struct stat* status, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    // Counted before the lookup, so requests for a path that does not exist count too.
    ++state.attributeRequests[path];
    *status = {};
    status->st_uid = ::getuid();
    status->st_gid = ::getgid();
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    status->st_mode = S_IFREG | 0644;
    status->st_nlink = 1;
    status->st_size = static_cast<off_t>(found->second.bytes.size());
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    if (std::strcmp(path, "/") != 0)
        return -ENOTDIR;
    // Offset 0 for each entry tells FUSE that the whole listing comes in this one call, so the
    // offset passed in is ignored.
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    for (const auto& [name, file] : state.files)
        fill(buffer, name.c_str() + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int Open(const char* path, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    return state.files.count(path) != 0 ? 0 : -ENOENT;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    const Bytes& bytes = found->second.bytes;
    // Zero bytes mean end of file. This also keeps the subtraction below from wrapping: with 10
    // bytes held, a read of 4096 at offset 8 gives 2, and one at offset 10 stops here.
    if (static_cast<std::size_t>(offset) >= bytes.size())
        return 0;
    const std::size_t count = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, count);
    return static_cast<int>(count);
}

int Write(const char* path, const char* data, size_t size, off_t offset, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    File& file = found->second;
    std::size_t count = size;
    if (!file.writes.empty()) {
        const WriteStep step = file.writes.front();
        file.writes.pop_front();
        // Applied before the error is looked at, so a failing request still leaves the rewritten
        // bytes behind.
        if (step.rewritten)
            file.bytes = *step.rewritten;
        if (step.error != 0)
            return -step.error;
        // With stored at 4, a request of 8 bytes keeps and reports 4, and a further request for
        // the rest takes the next step. The default SIZE_MAX leaves the count whole.
        count = std::min(count, step.stored);
    }
    // Grows the file but never shortens it: 4 bytes at offset 6 of an 8-byte file make it 10 long;
    // at offset 12 they make it 16, with zeros in bytes 8 to 11.
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    if (file.bytes.size() < end)
        file.bytes.resize(end, 0);
    std::copy(data, data + count, file.bytes.begin() + offset);
    return static_cast<int>(count);
}

int Truncate(const char* path, off_t size, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    found->second.bytes.resize(static_cast<std::size_t>(size), 0);
    return 0;
}

// Registered as fsync, not as FUSE's flush, so closing a file uses up no scripted result. The
// ignored int tells fdatasync from fsync; both take one.
int Flush(const char* path, int, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    std::deque<int>& flushes = found->second.flushes;
    if (flushes.empty())
        return 0;
    const int error = flushes.front();
    flushes.pop_front();
    return -error;
}

// Operations left null are not offered. There is no create, unlink or rename, so files come only
// from addFile.
const fuse_operations Operations = [] {
    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.fsync = Flush;
    return operations;
}();

} // namespace

namespace {

// Whether a file system in user space can be had here at all; `why` says what stops it.
bool FuseOpens(std::string& why)
{
    if (::access("/dev/fuse", R_OK | W_OK) == 0)
        return true;
    why = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
    return false;
}

} // namespace

FileSystem::FileSystem() : state_(std::make_unique<State>())
{
    if (!FuseOpens(state_->why))
        return;
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/vespran-faulty-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        state_->why = std::string("no temporary folder: ") + std::strerror(errno);
        return;
    }
    state_->root = pattern;
    // Set before mounting, so the destructor removes the folder even if the mount is refused.
    state_->madeRoot = true;
    mount();
}

FileSystem::FileSystem(const std::string& mountPoint) : state_(std::make_unique<State>())
{
    if (!FuseOpens(state_->why))
        return;
    state_->root = mountPoint;
    mount();
}

void FileSystem::mount()
{
    char program[] = "faulty";
    char option[] = "-o";
    char names[] = "fsname=faulty,subtype=faulty";
    char* arguments[] = {program, option, names};
    fuse_args args = FUSE_ARGS_INIT(3, arguments);
    state_->session = fuse_new(&args, &Operations, sizeof Operations, state_.get());
    fuse_opt_free_args(&args);
    if (state_->session == nullptr) {
        state_->why = "the file system could not be set up";
        return;
    }
    if (fuse_mount(state_->session, state_->root.c_str()) != 0) {
        state_->why = "mounting on " + state_->root + " was refused (no right to mount here?)";
        return;
    }
    state_->mounted = true;
    // The loop needs its own thread because a file call on the mount blocks until a handler
    // answers it. fuse_loop serves one request at a time, so steps are used in the order requests
    // arrive.
    state_->loop = std::thread([session = state_->session] { fuse_loop(session); });
}

FileSystem::~FileSystem()
{
    if (state_->session != nullptr) {
        if (state_->mounted) {
            // Unmounting ends the loop's wait for the next request; after a lazy unmount the kernel ends the
            // session itself once nothing uses it, and fuse_unmount has nothing left to do.
            fuse_exit(state_->session);
            fuse_unmount(state_->session);
            // The loop still uses the session, so it has to end before fuse_destroy.
            state_->loop.join();
        }
        fuse_destroy(state_->session);
    }
    if (state_->madeRoot)
        ::rmdir(state_->root.c_str());
}

std::string FileSystem::detach()
{
    if (!state_->mounted)
        return "not mounted";
    if (::umount2(state_->root.c_str(), MNT_DETACH) != 0) {
        // Not root: the mount helper that mounted it may take it away.
        const std::string command = "fusermount3 -u -z '" + state_->root + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return "neither umount2 nor fusermount3 could unmount " + state_->root + " lazily";
    }
    // mounted stays true and the loop runs on for files still open; the destructor ends both.
    return {};
}

bool FileSystem::mounted() const
{
    return state_->mounted;
}

const std::string& FileSystem::why() const
{
    return state_->why;
}

const std::string& FileSystem::root() const
{
    return state_->root;
}

void FileSystem::addFile(const std::string& name, const Bytes& bytes)
{
    const std::lock_guard guard(state_->lock);
    // Replacing a file also drops the steps and results still queued for the old one.
    state_->files["/" + name] = File{bytes, {}, {}};
}

void FileSystem::scriptWrites(const std::string& name, const std::vector<WriteStep>& steps)
{
    const std::lock_guard guard(state_->lock);
    File& file = state_->files.at("/" + name);
    // Replaces steps not yet used instead of adding to them.
    file.writes.assign(steps.begin(), steps.end());
}

void FileSystem::scriptFlushes(const std::string& name, const std::vector<int>& errors)
{
    const std::lock_guard guard(state_->lock);
    File& file = state_->files.at("/" + name);
    file.flushes.assign(errors.begin(), errors.end());
}

Bytes FileSystem::bytes(const std::string& name) const
{
    const std::lock_guard guard(state_->lock);
    return state_->files.at("/" + name).bytes;
}

int FileSystem::attributeRequests(const std::string& path) const
{
    const std::lock_guard guard(state_->lock);
    const auto found = state_->attributeRequests.find(path);
    return found != state_->attributeRequests.end() ? found->second : 0;
}

} // namespace faulty
