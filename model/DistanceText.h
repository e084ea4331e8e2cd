// Conversions between a Distance and the text a person types or sees. Pure functions: no state, no
// locale, no files. The decimal point is always ".", the minus sign "-", and there is no grouping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// Reads the leading number of `text` (after removing blanks, tabs, line feeds and carriage returns):
// "&H"/"&O" radix forms, or a decimal number rounded half to even. A text without a number gives 0.
// Gives no value when the rounded number lies outside the signed 32-bit range.
std::optional<std::int32_t> ParseDistance(std::string_view text);

// "5000", "0", "-7": decimal digits, "-" in front of a negative value, nothing else.
std::string FormatDistance(std::int32_t distance);

// As FormatDistance, with one blank in front of a value of 0 or more: " 5000", "-7".
std::string FormatSentDistance(std::int32_t distance);

} // namespace model
