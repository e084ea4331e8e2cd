// stalling-fs MOUNTPOINT [FOLDER]: serves the test file system (FaultyFileSystem.h) on the folder MOUNTPOINT for
// tests whose program runs as a child, or under Wine, which reaches it through its Z: drive. It holds a copy of
// FOLDER's files and folders, made as it starts; the tests stall and release its requests through its control
// file, MOUNTPOINT/.stalls. It prints "mounted" once the mount is there (or why not, and ends with 1), and on
// SIGTERM or SIGINT releases every request it holds, unmounts and ends.
#include "FaultyFileSystem.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <pthread.h>

namespace {

void CopyInto(faulty::FileSystem& fileSystem, const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_directory()) {
            fileSystem.addFolder(name);
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            fileSystem.addFile(name, faulty::Bytes(std::istreambuf_iterator<char>(in), {}));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: stalling-fs MOUNTPOINT [FOLDER]\n");
        return 2;
    }
    // Blocked before any thread starts, so that every thread leaves the two signals to sigwait below.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    faulty::FileSystem fileSystem(argv[1]);
    if (!fileSystem.mounted()) {
        std::printf("%s\n", fileSystem.why().c_str());
        return 1;
    }
    if (argc == 3)
        CopyInto(fileSystem, argv[2]);
    std::printf("mounted\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
