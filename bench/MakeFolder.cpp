// make-folder DIR COUNT: fills DIR (made; it must be empty or absent) with COUNT entries, the large folders
// the benchmarks open. For entry i:
//   i % 10 == 0   model file m<i>.<ext>, 4268 bytes, the marker 12 at 4256 and the Distance i at 4264; ext
//                 cycles mdl, MDL, mdl, Mdl (so 5% ".mdl", 2.5% ".MDL", 2.5% ".Mdl")
//   i % 100 == 55 a subfolder d<i>; every other one is named d<i>.mdl (a folder whose name looks like a model's)
//   i % 100 == 33 t<i>.mdl.bak, 4 bytes (a name that only starts like a model's)
//   otherwise     f<i>.dat, 4 bytes
// Prints the counts. Names have six digits at least, so that a folder's order by name is its order by i.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteNew(const std::string& path, const void* bytes, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && written;
}

void PutInt32(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long count = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
    if (argc != 3 || *end != '\0' || count < 0) {
        std::fprintf(stderr, "usage: make-folder DIR COUNT\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_empty(dir, error)) {
        std::fprintf(stderr, "make-folder: %s is not an empty folder\n", dir.c_str());
        return 2;
    }

    std::vector<unsigned char> model(4268, 0);
    PutInt32(model, 4256, 12);
    const char* const extensions[] = {"mdl", "MDL", "mdl", "Mdl"};
    long mdl = 0, upper = 0, mixed = 0, folders = 0, folderModels = 0, traps = 0, others = 0;
    char name[64];
    for (long i = 0; i < count; ++i) {
        bool made;
        if (i % 10 == 0) {
            const char* extension = extensions[(i / 10) % 4];
            std::snprintf(name, sizeof name, "m%06ld.%s", i, extension);
            PutInt32(model, 4264, static_cast<std::int32_t>(i));
            made = WriteNew(dir + "/" + name, model.data(), model.size());
            (extension[0] == 'M' ? (extension[1] == 'D' ? upper : mixed) : mdl)++;
        } else if (i % 100 == 55) {
            const bool looksLikeAModel = (i / 100) % 2 == 1;
            std::snprintf(name, sizeof name, looksLikeAModel ? "d%06ld.mdl" : "d%06ld", i);
            made = ::mkdir((dir + "/" + name).c_str(), 0755) == 0;
            folders++;
            folderModels += looksLikeAModel;
        } else if (i % 100 == 33) {
            std::snprintf(name, sizeof name, "t%06ld.mdl.bak", i);
            made = WriteNew(dir + "/" + name, "trap", 4);
            traps++;
        } else {
            std::snprintf(name, sizeof name, "f%06ld.dat", i);
            made = WriteNew(dir + "/" + name, "data", 4);
            others++;
        }
        if (!made) {
            std::fprintf(stderr, "make-folder: cannot make %s/%s: %s\n", dir.c_str(), name, std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s: %ld entries; model files: %ld .mdl, %ld .MDL, %ld .Mdl (all marker 12); dirs %ld, dirs named "
                "*.mdl %ld, traps *.mdl.bak %ld, other files %ld\n",
                dir.c_str(), count, mdl, upper, mixed, folders, folderModels, traps, others);
    return 0;
}
