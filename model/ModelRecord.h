// The record that a TAVO model file carries: the kind marker and the Distance, where they lie in the
// file, and the one rule that decides whether a file is a TAVO model.
#pragma once

#include <cstdint>

namespace model {

// Byte offsets in the file. Both fields are signed 32-bit, two's complement, least significant byte first.
inline constexpr std::int64_t MarkerOffset = 4256;
inline constexpr std::int64_t DistanceOffset = 4264;
inline constexpr std::int64_t RecordEnd = 4268; // one past the last byte of the Distance
inline constexpr std::int32_t TavoMarker = 12;

// The two values read from one file, held by value with no link back to the file.
struct ModelRecord
{
    std::int32_t Marker = 0;
    std::int32_t Distance = 0; // meaningful only when the record is accepted
};

// A file is a TAVO model exactly when its marker is 12; nothing else enters the decision.
constexpr bool IsAccepted(const ModelRecord& record)
{
    return record.Marker == TavoMarker;
}

} // namespace model
