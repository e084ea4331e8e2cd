#include "DistanceText.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace model {
namespace {

// Blank, tab, line feed and carriage return.
constexpr bool IsBlank(char c)
{
    constexpr std::uint64_t blanks = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    const auto code = static_cast<unsigned char>(c);
    return code <= ' ' && (blanks >> code & 1) != 0;
}

// Only ASCII digits count; bytes of other scripts' digits never match.
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsExponentLetter(char c)
{
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Walks the text as if every blank had been removed first, without making that copy: a text of any length
// costs one pass. Past the end it shows '\0', which continues no number.
class BlankFreeCursor
{
public:
    explicit BlankFreeCursor(std::string_view text) : text_(text) { SkipBlanks(); }

    char Peek() const { return current_; }
    std::size_t Position() const { return position_; }
    // One past the character that the last Advance moved over.
    std::size_t TakenEnd() const { return takenEnd_; }

    void Advance()
    {
        takenEnd_ = ++position_;
        SkipBlanks();
    }

private:
    void SkipBlanks()
    {
        for (; position_ < text_.size(); ++position_) {
            if (!IsBlank(text_[position_])) {
                current_ = text_[position_];
                return;
            }
        }
        current_ = '\0';
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t takenEnd_ = 0;
    char current_ = '\0';
};

int RadixDigit(char c, unsigned radix)
{
    int value = -1;
    if (IsDigit(c))
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

// The cursor stands on "&". Up to FFFF the digits are a 16-bit two's-complement value, up to FFFFFFFF a
// 32-bit one; anything larger has no Distance.
std::optional<std::int32_t> ParseRadix(BlankFreeCursor& cursor)
{
    cursor.Advance();
    unsigned radix = 0;
    switch (cursor.Peek()) {
    case 'H':
    case 'h':
        radix = 16;
        break;
    case 'O':
    case 'o':
        radix = 8;
        break;
    default:
        return 0;
    }
    cursor.Advance();

    std::uint64_t value = 0;
    for (int digit = RadixDigit(cursor.Peek(), radix); digit >= 0; digit = RadixDigit(cursor.Peek(), radix)) {
        value = value * radix + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        cursor.Advance();
    }
    if (value <= 0xFFFFu)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> InRange(std::int64_t rounded)
{
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// Halfway cases go to the even neighbour. `number` lies below 10^10, so its integer part fits any int64.
std::int64_t RoundHalfToEven(double number)
{
    const double whole = std::floor(number);
    const double fraction = number - whole; // exact for every double
    auto rounded = static_cast<std::int64_t>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0))
        ++rounded;
    return rounded;
}

// The library conversion follows the floating-point rounding mode; a mode changed elsewhere in the process
// must not change a Distance, so the conversion runs under round-to-nearest.
class NearestRounding
{
public:
    NearestRounding() : saved_(std::fegetround())
    {
        if (saved_ != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~NearestRounding()
    {
        if (saved_ != FE_TONEAREST)
            std::fesetround(saved_);
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int saved_;
};

// What reading the decimal form found.
struct Decimal
{
    std::size_t begin = 0; // the number's first character, a "+" left out
    std::size_t end = 0;   // one past its last character
    bool negative = false;
    bool anyDigit = false;
    bool nonZero = false;
    bool letterD = false;
    // The number lies in [10^(order-1), 10^order). Lets a number far outside the range, or far below one
    // half, be decided without converting it, however many digits it or its exponent has.
    std::int64_t order = 0;
    // The number is mantissa * 10^(exponent - scale) while `significant` is at most MaxExactDigits.
    std::uint64_t mantissa = 0;
    std::int64_t significant = 0;
    std::int64_t scale = 0;
    std::int64_t exponent = 0;
};

// Below 2^52, so that no decimal of that many digits lies within half a unit of the last place of a halfway
// point without being one: rounding the decimal exactly gives what rounding its nearest double gives.
constexpr std::int64_t MaxExactDigits = 15;

std::int64_t SkipZeros(BlankFreeCursor& cursor)
{
    std::int64_t count = 0;
    for (; cursor.Peek() == '0'; cursor.Advance())
        ++count;
    return count;
}

// Reads digits while they last and gives how many. The mantissa wraps after 19 digits, but it is used only
// when it holds at most MaxExactDigits.
std::int64_t ReadDigits(BlankFreeCursor& cursor, std::uint64_t& mantissa)
{
    std::int64_t count = 0;
    for (; IsDigit(cursor.Peek()); cursor.Advance()) {
        mantissa = mantissa * 10 + static_cast<unsigned>(cursor.Peek() - '0');
        ++count;
    }
    return count;
}

// Reads the decimal form: an optional sign, digits, optionally "." and digits, optionally an exponent.
Decimal ReadDecimal(BlankFreeCursor& cursor)
{
    Decimal number;
    // std::from_chars takes a leading "-" but not a "+", so a "+" is left out of what it is given.
    const bool plus = cursor.Peek() == '+';
    if (plus)
        cursor.Advance();
    number.begin = cursor.Position();
    if (!plus && cursor.Peek() == '-') {
        number.negative = true;
        cursor.Advance();
    }

    std::uint64_t mantissa = 0; // a local, so that it stays in a register while digits are read
    const std::int64_t leadingZeros = SkipZeros(cursor);
    const std::int64_t integerDigits = ReadDigits(cursor, mantissa);
    std::int64_t zerosAfterPoint = 0;
    std::int64_t fractionDigits = 0;
    const bool point = cursor.Peek() == '.';
    if (point) {
        cursor.Advance();
        if (integerDigits == 0)
            zerosAfterPoint = SkipZeros(cursor);
        fractionDigits = ReadDigits(cursor, mantissa);
    }
    number.end = cursor.TakenEnd();
    number.anyDigit = leadingZeros + integerDigits + zerosAfterPoint + fractionDigits > 0;
    number.significant = integerDigits + fractionDigits;
    number.nonZero = number.significant > 0;
    number.mantissa = mantissa;
    number.order = integerDigits - zerosAfterPoint;
    number.scale = zerosAfterPoint + fractionDigits;

    if (!number.anyDigit || !IsExponentLetter(cursor.Peek()))
        return number;

    const char letter = cursor.Peek();
    cursor.Advance();
    bool negative = false;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        negative = cursor.Peek() == '-';
        cursor.Advance();
    }
    // A letter without digits after it is not part of the number.
    if (!IsDigit(cursor.Peek()))
        return number;
    number.letterD = letter == 'D' || letter == 'd';
    constexpr std::int64_t saturated = 1'000'000'000'000'000;
    std::int64_t exponent = 0;
    while (IsDigit(cursor.Peek())) {
        exponent = std::min(exponent * 10 + (cursor.Peek() - '0'), saturated);
        cursor.Advance();
    }
    number.end = cursor.TakenEnd();
    number.exponent = negative ? -exponent : exponent;
    number.order += number.exponent;
    return number;
}

// 10^0 to 10^16, all that a number of at most MaxExactDigits digits between 0.1 and 10^10 needs.
constexpr auto PowersOfTen = [] {
    std::array<std::uint64_t, 17> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// For a number of at most MaxExactDigits digits: integer arithmetic gives the result of rounding the
// nearest double, without converting to one.
std::optional<std::int32_t> RoundExactly(const Decimal& number)
{
    const std::int64_t shift = number.scale - number.exponent;
    std::uint64_t rounded = 0;
    if (shift <= 0) {
        rounded =
            number.mantissa * PowersOfTen[static_cast<std::size_t>(-shift)]; // below 10^10, as order is at most 10
    } else {
        const std::uint64_t divisor =
            PowersOfTen[static_cast<std::size_t>(shift)]; // shift <= 16, as the number is at least 0.1
        rounded = number.mantissa / divisor;
        const std::uint64_t twiceRest = number.mantissa % divisor * 2;
        if (twiceRest > divisor || (twiceRest == divisor && rounded % 2 != 0))
            ++rounded;
    }
    const auto magnitude = static_cast<std::int64_t>(rounded);
    return InRange(number.negative ? -magnitude : magnitude);
}

// For a longer number: the nearest double, then rounded.
std::optional<std::int32_t> RoundNearestDouble(std::string_view text, const Decimal& number)
{
    const std::string_view written = text.substr(number.begin, number.end - number.begin);
    std::string joined;
    if (number.letterD || std::any_of(written.begin(), written.end(), IsBlank)) {
        joined.reserve(written.size());
        for (const char c : written) {
            if (!IsBlank(c))
                joined.push_back(c == 'D' || c == 'd' ? 'e' : c);
        }
    }
    const std::string_view digits = joined.empty() ? written : std::string_view(joined);

    double value = 0.0;
    std::from_chars_result result{};
    {
        NearestRounding nearest;
        result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    }
    if (result.ec == std::errc::result_out_of_range) // cannot happen within the orders let through
        return number.order > 0 ? std::nullopt : std::optional<std::int32_t>(0);
    if (result.ec != std::errc())
        return 0; // cannot happen: the text was checked against the same form
    return InRange(RoundHalfToEven(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text, BlankFreeCursor& cursor)
{
    const Decimal number = ReadDecimal(cursor);
    if (!number.anyDigit || !number.nonZero)
        return 0;
    if (number.order > 10) // at least 10^10, beyond the range
        return std::nullopt;
    if (number.order < 0) // below 0.1: rounds to 0, and no halfway case is possible
        return 0;
    if (number.significant <= MaxExactDigits)
        return RoundExactly(number);
    return RoundNearestDouble(text, number);
}

} // namespace

std::optional<std::int32_t> ParseDistance(std::string_view text)
{
    BlankFreeCursor cursor(text);
    if (cursor.Peek() == '&')
        return ParseRadix(cursor);
    return ParseDecimal(text, cursor);
}

std::string FormatDistance(std::int32_t distance)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, distance);
    return std::string(buffer, result.ptr);
}

std::string FormatSentDistance(std::int32_t distance)
{
    return distance >= 0 ? " " + FormatDistance(distance) : FormatDistance(distance);
}

} // namespace model
