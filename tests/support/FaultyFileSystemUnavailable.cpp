// The faulty file system where the build found no libfuse 3: nothing is ever mounted, and why() says so, so
// that every case that needs it is skipped with that reason, as where /dev/fuse cannot be opened.
#include "FaultyFileSystem.h"

namespace faulty {

struct FileSystem::State
{
    std::string why =
        "libfuse 3 was not found when this build was configured (Debian packages libfuse3-dev and pkg-config)";
    std::string root;
};

FileSystem::FileSystem() : state_(std::make_unique<State>()) {}

FileSystem::FileSystem(const std::string& mountPoint) : state_(std::make_unique<State>())
{
    state_->root = mountPoint;
}

FileSystem::~FileSystem() = default;

std::string FileSystem::detach()
{
    return "not mounted";
}

bool FileSystem::mounted() const
{
    return false;
}

const std::string& FileSystem::why() const
{
    return state_->why;
}

const std::string& FileSystem::root() const
{
    return state_->root;
}

// Nothing is mounted, so no case gets as far as these.
void FileSystem::addFile(const std::string&, const Bytes&) {}

void FileSystem::addFolder(const std::string&) {}

void FileSystem::scriptWrites(const std::string&, const std::vector<WriteStep>&) {}

void FileSystem::scriptFlushes(const std::string&, const std::vector<int>&) {}

Bytes FileSystem::bytes(const std::string&) const
{
    return {};
}

int FileSystem::attributeRequests(const std::string&) const
{
    return 0;
}

void FileSystem::stall(Call, const std::string&) {}

void FileSystem::delay(Call, const std::string&, std::chrono::milliseconds) {}

void FileSystem::release(Call, const std::string&) {}

void FileSystem::releaseAll() {}

int FileSystem::held(Call, const std::string&) const
{
    return 0;
}

} // namespace faulty
