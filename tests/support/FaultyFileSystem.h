// A small file system in user space for tests of what the program does when a file system misbehaves: its
// files live in memory, and a test scripts what each coming write or flush does to a file. It is mounted in
// a temporary folder on a thread of the test's own process, so the program's real file calls reach it.
#pragma once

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

    // A regular file `name` in the root folder with these bytes; every write and flush works until scripted.
    void addFile(const std::string& name, const Bytes& bytes);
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

    struct State;

private:
    void mount();

    std::unique_ptr<State> state_;
};

} // namespace faulty
