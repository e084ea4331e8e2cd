/*
 * Builds each sample in memory, filler first and the two record fields over it, then writes it out
 * in one go. The table of samples drives the folder writer. That stops at the first file that
 * fails, as the exception passes through it and earlier files stay.
 */
#include "SampleModels.h"

#include "ModelRecord.h"

#include <fstream>
#include <stdexcept>

namespace samples {

std::uint8_t FillerByte(std::int64_t offset)
{
    // An odd multiplier walks through all 256 values, so neighbouring bytes differ and zero is rare.
    return static_cast<std::uint8_t>((offset * 167 + 91) & 0xFF);
}

std::vector<std::uint8_t> SampleBytes(std::int32_t marker, std::int32_t distance, std::int64_t length)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = FillerByte(i);
    const auto put = [&](std::int64_t offset, std::int32_t value) {
        // Unsigned, so the shifts yield the two's complement bytes, lowest first: -250 is
        // 0xFFFFFF06 and is stored as 06 FF FF FF.
        const auto bits = static_cast<std::uint32_t>(value);
        // A field that the file ends inside is cut: with the Distance at 4264, a length of 4266
        // takes two of its bytes.
        for (int i = 0; i < 4 && offset + i < length; ++i)
            bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    };
    put(model::MarkerOffset, marker);
    put(model::DistanceOffset, distance);
    return bytes;
}

void WriteSampleModel(const std::filesystem::path& path, std::int32_t marker, std::int32_t distance,
                      std::int64_t length)
{
    const auto bytes = SampleBytes(marker, distance, length);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failure that shows only then still reaches the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

const std::vector<SampleModel>& SampleSet()
{
    static const std::vector<SampleModel> set = {
        {"bridge.mdl", model::TavoMarker, 5000, 8192},
        {"tower.mdl", model::TavoMarker, 120, 4268},
        {"ground.mdl", model::TavoMarker, 0, 6000},
        {"tunnel.mdl", model::TavoMarker, -250, 8192},
        {"HARBOUR.MDL", model::TavoMarker, 2147483647, 8192},
        {"survey.mdl", 7, 5000, 8192},
        {"stub.mdl", model::TavoMarker, 5000, 4000},
    };
    return set;
}

void WriteSampleSet(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (const auto& sample : SampleSet())
        WriteSampleModel(folder / sample.name, sample.marker, sample.distance, sample.length);
}

} // namespace samples
