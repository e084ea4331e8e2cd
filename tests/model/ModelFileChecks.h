// The bytes and results the model file tests compare, whatever back end the calls ran over: the fields as
// they stand in a file, the bytes expected after a write, and the checks of what a call gave.
#pragma once

#include "ModelFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace modeltest {

using model::FileFailure;
using model::ModelRecord;

using Bytes = std::vector<std::uint8_t>;
using Field = std::array<std::uint8_t, 4>;

inline constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t Marker = model::MarkerOffset;
inline constexpr std::int64_t Distance = model::DistanceOffset;

inline constexpr Field Twelve = {0x0C, 0x00, 0x00, 0x00};
inline constexpr Field Word = {0x44, 0x33, 0x22, 0x11}; // 0x11223344
inline constexpr Field MinusOne = {0xFF, 0xFF, 0xFF, 0xFF};

const char* NameOf(FileFailure failure);

// Puts `field` at `offset` as far as the file reaches.
void Patch(Bytes& bytes, std::int64_t offset, const Field& field);
// The file expected after a write: its old bytes, a zero-filled gap when it was shorter than the Distance,
// and the Distance's bytes.
Bytes AfterWrite(Bytes before, const Field& distance);

testing::AssertionResult IsFailure(const model::InspectResult& result, FileFailure expected);
testing::AssertionResult IsFailure(const model::WriteResult& result, FileFailure expected);
testing::AssertionResult IsRecord(const model::InspectResult& result, std::int32_t marker, std::int32_t distance);

} // namespace modeltest
