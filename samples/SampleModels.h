// Writes model files for trying the program and for the tests' fixtures, so both come from one place.
// Every byte outside the record holds a position-dependent filler, so a test can tell any stray change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace samples {

// The byte that a sample file holds at `offset` outside the marker and the Distance.
std::uint8_t FillerByte(std::int64_t offset);

// The bytes of a sample file `length` bytes long whose marker and Distance fields hold the given values
// as far as the file reaches into them.
std::vector<std::uint8_t> SampleBytes(std::int32_t marker, std::int32_t distance, std::int64_t length);

// Writes SampleBytes to `path`, replacing any file there. Throws std::runtime_error when it cannot.
void WriteSampleModel(const std::filesystem::path& path, std::int32_t marker, std::int32_t distance,
                      std::int64_t length = 8192);

struct SampleModel
{
    std::string name;
    std::int32_t marker;
    std::int32_t distance;
    std::int64_t length;
};

// The set that the sample tool writes: accepted models with different Distances, a negative one, one that
// is not a model, one too short to hold the record and one named in upper case.
const std::vector<SampleModel>& SampleSet();

// Writes SampleSet into `folder`, creating it when needed.
void WriteSampleSet(const std::filesystem::path& folder);

} // namespace samples
