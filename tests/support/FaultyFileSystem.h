// A small file system in user space for tests of what the program does when a file system misbehaves: its
// files live in memory, and a test scripts what each coming write or flush does to a file, or makes requests
// of a kind hang until it releases them (a share gone away, a hung daemon) or take a given time (a slow one).
// It is mounted in a temporary folder and served by threads of the test's own process, so the program's real
// file calls reach it. Where the program runs as a child (or under Wine, through its Z: drive), the helper
// `stalling-fs MOUNTPOINT [FOLDER]` serves one, and the control file below stalls and releases its requests.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace faulty {

using Bytes = std::vector<std::uint8_t>;

// What one write request does: store at most `stored` bytes of it and report that many, or, with `error`
// set, store nothing and fail with that errno. With `rewritten` set, the file holds those bytes by the time
// the request arrives, as if another program had rewritten it just before.
struct WriteStep
{
    std::size_t stored = SIZE_MAX;
    int error = 0;
    std::optional<Bytes> rewritten = std::nullopt;
};

// The kinds of request a stall holds back. A stat of a path, and every lookup of a name on the way to a file
// being opened, make an attribute request (Stat) of that path; a folder's read opens it and reads it (Folder).
// The kernel looks up a name it has not seen before with its folder locked: while such a lookup is held, so
// are those of the other names of that folder not seen yet. Names seen before (listed and stat'ed, as the
// program does with a folder it shows) are looked up again in parallel.
enum class Call
{
    Read,   // reading a file's bytes
    Write,  // writing them, or setting the length
    Flush,  // fsync and fdatasync
    Stat,   // attributes
    Folder, // opening and reading a folder
    Any,    // all of the above, and opening a file
};

// The name of the control file in the root. It is listed in no folder, and no stall holds its requests. Each
// line written to it is one command; `[ms]` is a delay's length, CALL one of read, write, flush, stat, folder
// and any, PATH one like "/" (the root), "/a.mdl" or "/sub/a.mdl", or "*", which stands for every path:
//   stall CALL PATH        requests of that kind on that path hang until released
//   delay CALL PATH MS     each such request waits MS milliseconds, then is answered
//   release CALL PATH      ends that stall or delay; the requests it holds are answered now
//   release                ends all of them
// Reading it gives one line per stall or delay, "CALL PATH HELD", HELD being how many requests it holds now.
inline constexpr const char* ControlFile = ".stalls";

class FileSystem
{
public:
    // Mounts an empty file system with type "fuse.faulty" in a new temporary folder, or on the folder
    // `mountPoint`, which then stays when it goes, with what it held. Where that cannot be done (no /dev/fuse,
    // no right to mount) mounted() is false and why() says what failed.
    FileSystem();
    explicit FileSystem(const std::string& mountPoint);
    ~FileSystem(); // unmounts and removes the folder it made

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    bool mounted() const;
    const std::string& why() const;
    const std::string& root() const; // the mount point

    // Unmounts lazily, as `umount -l` does: the path shows the folder underneath at once, while files already
    // open here stay usable. Gives why it failed, or an empty text.
    std::string detach();

    // A regular file `name` with these bytes ("a.mdl" in the root, "sub/a.mdl" in the folder "sub", which is
    // made where it is not there); every write and flush works until scripted.
    void addFile(const std::string& name, const Bytes& bytes);
    // An empty folder `name` ("sub", "sub/deeper"), with the folders above it.
    void addFolder(const std::string& name);
    // The next write requests to `name` go as `steps` say, one step each; the requests after them work.
    void scriptWrites(const std::string& name, const std::vector<WriteStep>& steps);
    // The next flushes (fsync and fdatasync) of `name` fail with these errnos, 0 meaning success; the
    // flushes after them work.
    void scriptFlushes(const std::string& name, const std::vector<int>& errors);

    // What the file system holds for `name` now.
    Bytes bytes(const std::string& name) const;
    // How many attribute requests (what stat asks) reached `path` ("/" is the root, "/a.mdl" a file) since
    // mounting. The kernel keeps no attributes here, so each stat of the path reaches the file system.
    int attributeRequests(const std::string& path) const;

    // From now on, requests of kind `call` (Any: every kind) on `path` ("/", "/a.mdl", or "*": every path)
    // hang until released; with `delay`, each waits that long and is then answered as usual. A request is held
    // by the first stall that matches it. Set again, a stall keeps holding what it holds with its new delay.
    void stall(Call call, const std::string& path);
    void delay(Call call, const std::string& path, std::chrono::milliseconds delay);
    // Ends that stall or delay (all of them): the requests it holds are answered at once, the coming ones as
    // usual. The file system releases everything as it goes, before it unmounts.
    void release(Call call, const std::string& path);
    void releaseAll();
    // How many requests that stall or delay holds now: a test waits for one to know the program got there.
    int held(Call call, const std::string& path) const;

    struct State;

private:
    void mount();

    std::unique_ptr<State> state_;
};

} // namespace faulty
