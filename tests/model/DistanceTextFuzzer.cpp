// Checks properties of the Distance text conversions on arbitrary input. A violated property aborts, which
// libFuzzer reports together with the input that caused it.
#include "DistanceText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool held)
{
    if (!held)
        std::abort();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A second, independent reading of the decimal form through the C library's strtod (the fuzzer runs in the
// "C" locale): the characters that can belong to the form, with D read as E, are handed to strtod, which
// finds the longest number among them just as the form does.
std::optional<std::int32_t> ReadWithStrtod(const std::string& blankFree)
{
    std::string form;
    for (const char c : blankFree) {
        if (IsDigit(c) || c == '.' || c == '+' || c == '-')
            form.push_back(c);
        else if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
            form.push_back('e');
        else
            break;
    }
    const double value = std::strtod(form.c_str(), nullptr);
    if (std::isinf(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding mode: halfway cases go to even
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto distance = model::ParseDistance(text);

    // Blanks are removed before reading, wherever they stand.
    std::string withoutBlanks;
    for (const char c : text) {
        if (!IsBlank(c))
            withoutBlanks.push_back(c);
    }
    Require(model::ParseDistance(withoutBlanks) == distance);

    if (withoutBlanks.empty() || withoutBlanks.front() != '&')
        Require(ReadWithStrtod(withoutBlanks) == distance);

    // "x" continues no number, so what follows the leading number never matters.
    Require(model::ParseDistance(std::string(text) + "x") == distance);

    // Both display forms read back as the value they show.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        bits |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    const auto value = static_cast<std::int32_t>(bits);
    Require(model::ParseDistance(model::FormatDistance(value)) == value);
    Require(model::ParseDistance(model::FormatSentDistance(value)) == value);
    return 0;
}
