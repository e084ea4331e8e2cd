#include "FaultyFileSystem.h"

#define FUSE_USE_VERSION 312
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <set>
#include <sstream>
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

// A stall or a delay: the requests of `call` on `path` it holds wait until it goes, or for `delay` each.
struct Stall
{
    Call call;
    std::string path;
    std::optional<std::chrono::milliseconds> delay; // none: until released
    int held = 0;
};

struct FileSystem::State
{
    mutable std::mutex lock;
    std::map<std::string, File> files; // by path, "/name" or "/folder/name"
    std::set<std::string> folders;     // by path, "/folder", the root not among them
    std::map<std::string, int> attributeRequests;
    std::list<Stall> stalls; // a list, so that a held request's stall stays where it is while others come and go
    std::condition_variable stallsChanged;
    bool ending = false; // going: nothing is held any more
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

bool IsControl(const char* path)
{
    return path[0] == '/' && std::strcmp(path + 1, ControlFile) == 0;
}

// Holds a request of kind `call` (Any: opening a file, which only a stall of every kind holds) on `path` while a
// stall matches it, or for a delay's time. A stall released meanwhile lets it go at once.
void Hold(FileSystem::State& state, Call call, const char* path)
{
    if (IsControl(path))
        return;
    std::unique_lock guard(state.lock);
    const auto stall = std::find_if(state.stalls.begin(), state.stalls.end(), [&](const Stall& stall) {
        return (stall.call == Call::Any || stall.call == call) && (stall.path == "*" || stall.path == path);
    });
    if (stall == state.stalls.end() || state.ending)
        return;
    ++stall->held;
    const Stall* holding = &*stall;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto still = std::find_if(state.stalls.begin(), state.stalls.end(),
                                        [&](const Stall& stall) { return &stall == holding; });
        if (still == state.stalls.end())
            return;
        if (state.ending || (still->delay && std::chrono::steady_clock::now() >= start + *still->delay)) {
            --still->held;
            return;
        }
        if (still->delay)
            state.stallsChanged.wait_until(guard, start + *still->delay);
        else
            state.stallsChanged.wait(guard);
    }
}

void SetStall(FileSystem::State& state, Call call, const std::string& path,
              std::optional<std::chrono::milliseconds> delay)
{
    const std::lock_guard guard(state.lock);
    const auto stall = std::find_if(state.stalls.begin(), state.stalls.end(),
                                    [&](const Stall& stall) { return stall.call == call && stall.path == path; });
    if (stall != state.stalls.end())
        stall->delay = delay;
    else
        state.stalls.push_back(Stall{call, path, delay});
    state.stallsChanged.notify_all();
}

void Release(FileSystem::State& state, const std::optional<std::pair<Call, std::string>>& which)
{
    const std::lock_guard guard(state.lock);
    state.stalls.remove_if(
        [&](const Stall& stall) { return !which || (stall.call == which->first && stall.path == which->second); });
    state.stallsChanged.notify_all();
}

const std::pair<Call, const char*> CallNames[] = {
    {Call::Read, "read"}, {Call::Write, "write"},   {Call::Flush, "flush"},
    {Call::Stat, "stat"}, {Call::Folder, "folder"}, {Call::Any, "any"},
};

std::optional<Call> CallNamed(const std::string& name)
{
    for (const auto& [call, callName] : CallNames)
        if (name == callName)
            return call;
    return std::nullopt;
}

const char* NameOf(Call call)
{
    for (const auto& [named, name] : CallNames)
        if (named == call)
            return name;
    return "";
}

// What reading the control file gives: a line per stall, with how many requests it holds.
std::string ControlText(const FileSystem::State& state)
{
    std::string text;
    for (const Stall& stall : state.stalls)
        text += std::string(NameOf(stall.call)) + " " + stall.path + " " + std::to_string(stall.held) + "\n";
    return text;
}

// Carries out one command written to the control file; false where it is not one.
bool Command(FileSystem::State& state, const std::string& line)
{
    std::istringstream words(line);
    std::string verb, callName, path;
    words >> verb;
    if (verb.empty())
        return true;
    if (verb == "release" && !(words >> callName)) {
        Release(state, std::nullopt);
        return true;
    }
    if (callName.empty())
        words >> callName;
    const std::optional<Call> call = CallNamed(callName);
    if (!call || !(words >> path))
        return false;
    if (verb == "stall") {
        SetStall(state, *call, path, std::nullopt);
        return true;
    }
    long long milliseconds = 0;
    if (verb == "delay" && words >> milliseconds && milliseconds >= 0) {
        SetStall(state, *call, path, std::chrono::milliseconds(milliseconds));
        return true;
    }
    if (verb == "release") {
        Release(state, std::make_pair(*call, path));
        return true;
    }
    return false;
}

std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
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
    Hold(state, Call::Stat, path);
    const std::lock_guard guard(state.lock);
    ++state.attributeRequests[path];
    *status = {};
    status->st_uid = ::getuid();
    status->st_gid = ::getgid();
    if (std::strcmp(path, "/") == 0 || state.folders.count(path) != 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (IsControl(path)) {
        status->st_mode = S_IFREG | 0666;
        status->st_nlink = 1;
        status->st_size = static_cast<off_t>(ControlText(state).size());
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

// Whether `path` is a folder here; where it is not, the errno a folder call on it fails with.
int FolderError(const FileSystem::State& state, const char* path)
{
    if (std::strcmp(path, "/") == 0 || state.folders.count(path) != 0)
        return 0;
    return state.files.count(path) != 0 || IsControl(path) ? ENOTDIR : ENOENT;
}

int OpenFolder(const char* path, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    Hold(state, Call::Folder, path);
    const std::lock_guard guard(state.lock);
    return -FolderError(state, path);
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    FileSystem::State& state = StateOf();
    Hold(state, Call::Folder, path);
    const std::lock_guard guard(state.lock);
    if (const int error = FolderError(state, path); error != 0)
        return -error;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    const auto fillIfInside = [&](const std::string& entry) {
        if (ParentOf(entry) == path)
            fill(buffer, entry.c_str() + entry.rfind('/') + 1, nullptr, 0, fuse_fill_dir_flags{});
    };
    for (const std::string& folder : state.folders)
        fillIfInside(folder);
    for (const auto& [name, file] : state.files)
        fillIfInside(name);
    return 0;
}

int Open(const char* path, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    Hold(state, Call::Any, path);
    const std::lock_guard guard(state.lock);
    return state.files.count(path) != 0 || IsControl(path) ? 0 : -ENOENT;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    Hold(state, Call::Read, path);
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end() && !IsControl(path))
        return -ENOENT;
    const std::string control = IsControl(path) ? ControlText(state) : std::string();
    const Bytes& bytes = found != state.files.end() ? found->second.bytes : Bytes(control.begin(), control.end());
    if (static_cast<std::size_t>(offset) >= bytes.size())
        return 0;
    const std::size_t count = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, count);
    return static_cast<int>(count);
}

int Write(const char* path, const char* data, size_t size, off_t offset, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    if (IsControl(path)) {
        std::istringstream lines(std::string(data, size));
        for (std::string line; std::getline(lines, line);)
            if (!Command(state, line))
                return -EINVAL;
        return static_cast<int>(size);
    }
    Hold(state, Call::Write, path);
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    File& file = found->second;
    std::size_t count = size;
    if (!file.writes.empty()) {
        const WriteStep step = file.writes.front();
        file.writes.pop_front();
        if (step.rewritten)
            file.bytes = *step.rewritten;
        if (step.error != 0)
            return -step.error;
        count = std::min(count, step.stored);
    }
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    if (file.bytes.size() < end)
        file.bytes.resize(end, 0);
    std::copy(data, data + count, file.bytes.begin() + offset);
    return static_cast<int>(count);
}

int Truncate(const char* path, off_t size, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    if (IsControl(path))
        return 0; // opened for writing with O_TRUNC, as a shell's ">" opens it
    Hold(state, Call::Write, path);
    const std::lock_guard guard(state.lock);
    const auto found = state.files.find(path);
    if (found == state.files.end())
        return -ENOENT;
    found->second.bytes.resize(static_cast<std::size_t>(size), 0);
    return 0;
}

int Flush(const char* path, int, fuse_file_info*)
{
    FileSystem::State& state = StateOf();
    Hold(state, Call::Flush, path);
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

const fuse_operations Operations = [] {
    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttributes;
    operations.opendir = OpenFolder;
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
    // Threads enough for every request a test holds at once, so that the others are still answered.
    state_->loop = std::thread([session = state_->session] {
        fuse_loop_config* config = fuse_loop_cfg_create();
        fuse_loop_cfg_set_max_threads(config, 64);
        fuse_loop_mt(session, config);
        fuse_loop_cfg_destroy(config);
    });
    // The kernel looks up a name not seen before with its folder locked, so that a held lookup of one name
    // holds those of the others in that folder; a name it has seen is checked again without that lock. Seen
    // once now, the control file stays reachable whatever is held.
    struct stat status
    {
    };
    ::stat((state_->root + "/" + ControlFile).c_str(), &status);
}

FileSystem::~FileSystem()
{
    {
        const std::lock_guard guard(state_->lock);
        state_->ending = true;
        state_->stalls.clear();
        state_->stallsChanged.notify_all();
    }
    if (state_->session != nullptr) {
        if (state_->mounted) {
            // A lazy unmount ends the session once nothing uses the mount, after the answers to the requests
            // released above, and with it the loop. fuse_unmount would close the session's device before those
            // answers are written: it is left for where a lazy unmount cannot be had.
            const bool detached = detach().empty();
            if (!detached) {
                fuse_exit(state_->session);
                fuse_unmount(state_->session);
            }
            state_->loop.join();
            // The session ended with the lazy unmount; this only frees what mounting kept (the mount point's
            // name), which would otherwise be lost.
            if (detached)
                fuse_unmount(state_->session);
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
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
        addFolder(name.substr(0, slash));
    const std::lock_guard guard(state_->lock);
    state_->files["/" + name] = File{bytes, {}, {}};
}

void FileSystem::addFolder(const std::string& name)
{
    const std::lock_guard guard(state_->lock);
    for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        state_->folders.insert("/" + name.substr(0, slash));
    state_->folders.insert("/" + name);
}

void FileSystem::stall(Call call, const std::string& path)
{
    SetStall(*state_, call, path, std::nullopt);
}

void FileSystem::delay(Call call, const std::string& path, std::chrono::milliseconds delay)
{
    SetStall(*state_, call, path, delay);
}

void FileSystem::release(Call call, const std::string& path)
{
    Release(*state_, std::make_pair(call, path));
}

void FileSystem::releaseAll()
{
    Release(*state_, std::nullopt);
}

int FileSystem::held(Call call, const std::string& path) const
{
    const std::lock_guard guard(state_->lock);
    const auto stall = std::find_if(state_->stalls.begin(), state_->stalls.end(),
                                    [&](const Stall& stall) { return stall.call == call && stall.path == path; });
    return stall != state_->stalls.end() ? stall->held : 0;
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
