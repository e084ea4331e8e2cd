// vespran-samples: writes a folder of sample model files to try the program on.
#include "SampleModels.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "vespran-samples";
    try {
        samples::WriteSampleSet(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vespran-samples: %s\n", error.what());
        return 1;
    }
    for (const auto& sample : samples::SampleSet())
        std::printf("%s\n", (folder / sample.name).string().c_str());
    return 0;
}
