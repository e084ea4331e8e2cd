#include "DistanceText.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cstddef>
#include <limits>

namespace model {
namespace {

// The characters removed before reading: blank, tab, line feed and carriage return.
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
    // How many characters Advance has moved over, the blanks between them not counted.
    std::size_t Taken() const { return taken_; }

    void Advance()
    {
        ++taken_;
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
    std::size_t taken_ = 0;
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

// Halfway cases go to the even neighbour. `magnitude` is not negative, so truncating it rounds it down, and
// it lies below 10^10, so its integer part fits any int64.
std::int64_t RoundHalfToEven(double magnitude)
{
    auto rounded = static_cast<std::int64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(rounded); // exact for every double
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
    std::size_t begin = 0;  // the first significant digit, or the point before it
    std::size_t end = 0;    // one past the form's last character
    std::size_t length = 0; // how many characters of the form are not blanks
    bool zero = true;
    bool negative = false;
    bool letterD = false;
    // The number lies in [10^(order-1), 10^order). Lets a number far outside the range, or far below one
    // half, be decided without converting it, however many digits it or its exponent has.
    std::int64_t order = 0;
};

// Reads the characters while they match and gives how many.
template <class Match> std::int64_t CountWhile(BlankFreeCursor& cursor, Match match)
{
    const std::size_t before = cursor.Taken();
    while (match(cursor.Peek()))
        cursor.Advance();
    return static_cast<std::int64_t>(cursor.Taken() - before);
}

constexpr bool IsZero(char c)
{
    return c == '0';
}

// Reads the decimal form: an optional sign, digits, optionally "." and digits, optionally an exponent.
Decimal ReadDecimal(BlankFreeCursor& cursor)
{
    Decimal number;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        number.negative = cursor.Peek() == '-';
        cursor.Advance();
    }
    // The conversion is given the magnitude from its first significant digit on: the sign is applied after
    // rounding, which is symmetric, and leading zeros would only make it walk a long text a second time.
    CountWhile(cursor, IsZero);
    number.begin = cursor.Position();
    const std::size_t takenBefore = cursor.Taken();
    const auto markEnd = [&] {
        number.end = cursor.TakenEnd();
        number.length = cursor.Taken() - takenBefore;
    };
    const std::int64_t integerDigits = CountWhile(cursor, IsDigit);
    std::int64_t zerosAfterPoint = 0;
    std::int64_t fractionDigits = 0;
    if (cursor.Peek() == '.') {
        cursor.Advance();
        if (integerDigits == 0)
            zerosAfterPoint = CountWhile(cursor, IsZero);
        fractionDigits = CountWhile(cursor, IsDigit);
    }
    markEnd();
    number.zero = integerDigits + fractionDigits == 0;
    number.order = integerDigits - zerosAfterPoint;
    // A zero stays zero whatever exponent follows.
    if (number.zero || !IsExponentLetter(cursor.Peek()))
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
    markEnd();
    number.order += negative ? -exponent : exponent;
    return number;
}

// The nearest double to a form that std::from_chars reads whole. The conversion cannot fail: the magnitudes
// it is given lie between 0.1 and 10^10, neither too large nor too small for a double.
double NearestDouble(std::string_view form)
{
    NearestRounding nearest;
    double value = 0.0;
    std::from_chars(form.data(), form.data() + form.size(), value);
    return value;
}

// As NearestDouble, for a form written with blanks in it or with the letter D, which std::from_chars does
// not read.
double NearestDoubleJoined(std::string_view written)
{
    std::string joined;
    joined.reserve(written.size());
    for (const char c : written) {
        if (!IsBlank(c))
            joined.push_back(c == 'D' || c == 'd' ? 'e' : c);
    }
    return NearestDouble(joined);
}

// The nearest double, then rounded half to even.
std::optional<std::int32_t> ParseDecimal(std::string_view text, BlankFreeCursor& cursor)
{
    const Decimal number = ReadDecimal(cursor);
    if (number.zero || number.order < 0) // below 0.1: rounds to 0, and no halfway case is possible
        return 0;
    if (number.order > 10) // at least 10^10, beyond the range
        return std::nullopt;

    const std::string_view written(text.data() + number.begin, number.end - number.begin);
    const bool asWritten = !number.letterD && number.length == written.size();
    const std::int64_t rounded = RoundHalfToEven(asWritten ? NearestDouble(written) : NearestDoubleJoined(written));
    return InRange(number.negative ? -rounded : rounded);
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
    // The number goes straight in after the blank, not prepended to a finished string: GCC 12 at -O3 sees
    // an overlapping copy in that insert (a false -Wrestrict, so far under MinGW alone).
    char buffer[16] = {' '};
    char* const number = distance >= 0 ? buffer + 1 : buffer;
    const auto result = std::to_chars(number, buffer + sizeof buffer, distance);
    return std::string(buffer, result.ptr);
}

} // namespace model
