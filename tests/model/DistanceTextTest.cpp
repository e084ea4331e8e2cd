#include "DistanceText.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

using model::FormatDistance;
using model::FormatSentDistance;
using model::ParseDistance;
using namespace std::string_literals;

namespace {

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::nullopt_t OutOfRange = std::nullopt;

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct ParseCase
{
    std::string text;
    std::optional<std::int32_t> distance;
};

void PrintTo(const ParseCase& row, std::ostream* out)
{
    // Long texts are shown by their ends, control and non-ASCII bytes as escapes.
    const auto shown = [&](std::string_view part) {
        for (const unsigned char c : part) {
            if (c >= 0x20 && c < 0x7F)
                *out << c;
            else
                *out << "\\x"
                     << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 0xF];
        }
    };
    *out << '"';
    const std::string_view text = row.text;
    if (text.size() <= 60) {
        shown(text);
    } else {
        shown(text.substr(0, 24));
        *out << "...(" << text.size() << " characters)...";
        shown(text.substr(text.size() - 24));
    }
    *out << "\" -> ";
    if (row.distance)
        *out << *row.distance;
    else
        *out << "no Distance";
}

// The locales every table runs under: the classic one and one whose decimal point is a comma, to show that
// the user's locale never enters a conversion.
constexpr const char* ClassicLocale = "C";
#ifdef _WIN32
constexpr const char* CommaLocale = "German_Germany.1252";
#else
constexpr const char* CommaLocale = "de_DE.UTF-8";
#endif

// Makes `name` the program's locale, the C library's included, which is what a stray strtod or printf would
// follow; false when the system lacks it.
bool UseLocale(const std::string& name)
{
#ifdef _WIN32
    // MinGW's C++ library knows no named locale but "C", so there the locale is set in the C library alone.
    return std::setlocale(LC_ALL, name.c_str()) != nullptr;
#else
    try {
        std::locale::global(std::locale(name));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
#endif
}

template <class Row> class UnderLocale : public testing::TestWithParam<std::tuple<const char*, Row>>
{
protected:
    void SetUp() override
    {
        const std::string name = std::get<0>(this->GetParam());
        if (name == ClassicLocale)
            return;
        if (!UseLocale(name))
            GTEST_SKIP() << "the locale " << name << " is not installed here (scripts/install-deps generates it)";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name << " should use a decimal comma";
    }

    void TearDown() override { std::locale::global(std::locale::classic()); }

    const Row& Case() const { return std::get<1>(this->GetParam()); }
};

template <class Row> std::string RowName(const testing::TestParamInfo<std::tuple<const char*, Row>>& info)
{
    const std::string locale = std::get<0>(info.param) == std::string(ClassicLocale) ? "C" : "Comma";
    return locale + "_" + std::to_string(info.index);
}

using ParseDistanceTest = UnderLocale<ParseCase>;

TEST_P(ParseDistanceTest, ReadsTheLeadingNumber)
{
    EXPECT_EQ(ParseDistance(Case().text), Case().distance);
}

#define PARSE_TABLE(name, rows)                                                                                        \
    INSTANTIATE_TEST_SUITE_P(name, ParseDistanceTest,                                                                  \
                             testing::Combine(testing::Values(ClassicLocale, CommaLocale), testing::ValuesIn(rows)),   \
                             RowName<ParseCase>)

const ParseCase BasicRows[] = {
    {"", 0},
    {"abc", 0},
    {"abc12", 0},
    {"12abc", 12},
    {"1 000", 1000},
    {"1,000", 1},
    {"-7", -7},
    {"- 7", -7},
    {"+7", 7},
    {"-", 0},
    {".", 0},
    {".5", 0},
    {"2.5", 2},
    {"3.5", 4},
    {"-2.5", -2},
    {"2.51", 3},
    {"1.2.3", 1},
    {"1E3", 1000},
    {"1e3", 1000},
    {"1D3", 1000},
    {"2.5E1", 25},
    {"15E-1", 2},
    {"1E", 1},
    {"&H10", 16},
    {"&h1f", 31},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H10000", 65536},
    {"&HFFFFFFFF", -1},
    {"&O17", 15},
    {"&H", 0},
    {"2147483647", Max},
    {"-2147483648", Min},
    {"2147483647.4", Max},
    {"-2147483648.5", Min},
    {"2147483648", OutOfRange},
    {"2147483647.5", OutOfRange},
    {"1E10", OutOfRange},
};
PARSE_TABLE(Basic, BasicRows);

// Halfway cases go to the even neighbour, at zero and at both ends of the range; the range test follows the
// rounding. The number is the nearest double first, so a decimal a hair off a halfway point that has no
// double of its own rounds as the halfway point does.
const ParseCase TieRows[] = {
    {"0.5", 0},
    {"1.5", 2},
    {"4.5", 4},
    {"-0.5", 0},
    {"-1.5", -2},
    {"-3.5", -4},
    {"0.5000000000000001", 1},
    {"-0.5000000000000001", -1},
    {"1.49999999999999999", 2},
    {"1.4999999999999999", 2},
    {"1.499999999999999", 1},
    {"2.50000000000000001", 2},
    {"2.5000000000000001", 2},
    {"2147483645.4999999", 2147483646},
    {"2147483645.499999", 2147483645},
    {"2147483645.5", 2147483646},
    {"2147483646.5", 2147483646},
    {"2147483646.50000001", 2147483646},
    {"2147483646.6", Max},
    {"2147483647.49999999", OutOfRange},
    {"2147483648.4", OutOfRange},
    {"-2147483646.5", -2147483646},
    {"-2147483647.5", Min},
    {"-2147483648.4", Min},
    {"-2147483648.50001", OutOfRange},
    {"-2147483648.6", OutOfRange},
    {"-2147483649", OutOfRange},
    {"-2147483649.5", OutOfRange},
};
PARSE_TABLE(Ties, TieRows);

// An exponent counts only with a digit after its letter and sign. Exponents far beyond a double's range
// decide between "no Distance" and 0 by the direction they point.
const ParseCase ExponentRows[] = {
    {"1e", 1},
    {"1D", 1},
    {"1d", 1},
    {"1E+", 1},
    {"1E-", 1},
    {"1D+", 1},
    {"1E+x", 1},
    {"1EE5", 1},
    {"1E.5", 1},
    {"2.5E", 2},
    {"3.5d", 4},
    {"E5", 0},
    {"e", 0},
    {".E5", 0},
    {"-E5", 0},
    {"1E+3", 1000},
    {"1D+3", 1000},
    {"1d3", 1000},
    {"1.5D1", 15},
    {"1.00000000000000000D1", 10},
    {"2.50000000000000001d0", 2},
    {"1 .0000000000 0000000 E 1", 10},
    {"1E-0", 1},
    {"25E-1", 2},
    {"35e-1", 4},
    {"5E-1", 0},
    {"1E5E5", 100000},
    {"1E3.5", 1000},
    {"1 E 3", 1000},
    {"1E- 3", 0},
    {"0.15E1", 2},
    {"1E9", 1000000000},
    {"2.147483647E9", Max},
    {"-2.147483648E9", Min},
    {"3E9", OutOfRange},
    {"9.99999999E9", OutOfRange},
    {"1E308", OutOfRange},
    {"1E309", OutOfRange},
    {"1E999", OutOfRange},
    {"-1E400", OutOfRange},
    {"1E99999999999999999999", OutOfRange},
    {"1E-999", 0},
    {"1E-400", 0},
    {"-1E-400", 0},
    {"1E-99999999999999999999", 0},
    {"0E99999999999999999999", 0},
    {"0.0E999", 0},
    {"1" + std::string(400, '0') + "E-400", 1},
    {"1" + std::string(400, '0') + "E-398", 100},
    {"0." + std::string(400, '0') + "1E401", 1},
    {"0." + std::string(400, '0') + "1E9999", OutOfRange},
};
PARSE_TABLE(Exponents, ExponentRows);

// Up to FFFF a radix number is a 16-bit value, up to FFFFFFFF a 32-bit one, above that it has no Distance.
// "&" must be followed by H or O and nothing may stand before it.
const ParseCase RadixRows[] = {
    {"&H0", 0},
    {"&H7FFF", 32767},
    {"&H8000", -32768},
    {"&HFFFF", -1},
    {"&H10000", 65536},
    {"&HFFFF0", 1048560},
    {"&H7fffffff", Max},
    {"&H80000000", Min},
    {"&HFFFFFFFE", -2},
    {"&H100000000", OutOfRange},
    {"&HFFFFFFFFF", OutOfRange},
    {"&H1000000000000000000000", OutOfRange},
    {"&H0000000000FFFF", -1},
    {"&H00000000FFFFFFFF", -1},
    {"&o17", 15},
    {"&O", 0},
    {"&O77777", 32767},
    {"&O100000", -32768},
    {"&O177777", -1},
    {"&O200000", 65536},
    {"&O17777777777", Max},
    {"&O20000000000", Min},
    {"&O37777777777", -1},
    {"&O40000000000", OutOfRange},
    {"&O8", 0},
    {"&O78", 7},
    {"&HG", 0},
    {"&H1G2", 1},
    {"&H10.5", 16},
    {"&H1E3", 483},
    {"& H 1 F", 31},
    {"&\tH\n1\rF", 31},
    {"&", 0},
    {"&&H1", 0},
    {"&X10", 0},
    {"&B101", 0},
    {"&10", 0},
    {"-&H10", 0},
    {"+&H10", 0},
    {" - &H10", 0},
    {"&H-1", 0},
    {"&H+1", 0},
    {"&H\xEF\xBC\x91", 0}, // full-width 1
};
PARSE_TABLE(Radix, RadixRows);

// Only ASCII digits are digits; blanks, tabs, line feeds and carriage returns vanish wherever they stand, and
// no other character is skipped or read as part of a number.
const ParseCase CharacterRows[] = {
    {"\xEF\xBC\x91\xEF\xBC\x92", 0}, // full-width 12
    {"1\xEF\xBC\x92", 1},
    {"\xD9\xA3", 0},                 // Arabic-Indic 3
    {"\xE0\xA5\xA7\xE0\xA5\xA8", 0}, // Devanagari 12
    {"\xC2\xB2", 0},                 // superscript 2
    {"5\xC2\xB2", 5},
    {"\xC2\xA0"
     "5",
     0}, // no-break space is not a blank
    {"5\xC2\xA0"
     "5",
     5},
    {"\xFF"
     "5",
     0},
    {"1\r000", 1000},
    {"\r\n-7\r\n", -7},
    {"\t1\t2", 12},
    {"1\n2\n3", 123},
    {" \t\r\n", 0},
    {"1\v2", 1},
    {"1\f2", 1},
    {"\v5", 0},
    {"1\0002"s, 1},
    {"1.000,5", 1},
    {"1'000", 1},
    {"1_000", 1},
    {"$5", 0},
    {"5$", 5},
    {"+-5", 0},
    {"-+5", 0},
    {"--5", 0},
    {"++5", 0},
    {"+ 5", 5},
    {"-.5", 0},
    {"-.51", -1},
    {"-0", 0},
    {"5.", 5},
    {"..5", 0},
    {"5..", 5},
    {"00012", 12},
    {"0x10", 0},
    {"inf", 0},
    {"-inf", 0},
    {"nan", 0},
    {"Infinity", 0},
};
PARSE_TABLE(Characters, CharacterRows);

// A full New box: every one of these is read in one pass over 100,000 characters.
const ParseCase LongRows[] = {
    {std::string(99999, '0') + "7", 7},
    {"7" + std::string(99999, '0'), OutOfRange},
    {std::string(99999, ' ') + "5", 5},
    {"5" + std::string(99999, ' '), 5},
    {Repeat("1 ", 50000), OutOfRange},
    {Repeat("- ", 50000), 0},
    {Repeat("1.", 50000), 1},
    {"0." + std::string(99990, '0') + "5", 0},
    {"2." + std::string(99990, '4'), 2},
    {"2147483647." + std::string(99980, '4'), Max},
    {"1" + std::string(99990, '0') + "E-99990", 1},
    {"0." + std::string(99990, '0') + "1E99991", 1},
    {std::string(99990, '9') + "E-99980", OutOfRange},
    {"&H" + std::string(99990, '0') + "1F", 31},
    {"&H" + std::string(99990, 'F'), OutOfRange},
    {std::string(100000, '&'), 0},
};
PARSE_TABLE(LongTexts, LongRows);

struct FormatCase
{
    std::int32_t distance;
    std::string plain;
    std::string sent;
};

void PrintTo(const FormatCase& row, std::ostream* out)
{
    *out << row.distance;
}

using FormatDistanceTest = UnderLocale<FormatCase>;

TEST_P(FormatDistanceTest, PlainForm)
{
    EXPECT_EQ(FormatDistance(Case().distance), Case().plain);
}

TEST_P(FormatDistanceTest, SentFormHasASignBlank)
{
    EXPECT_EQ(FormatSentDistance(Case().distance), Case().sent);
}

TEST_P(FormatDistanceTest, BothFormsReadBackAsTheValue)
{
    EXPECT_EQ(ParseDistance(FormatDistance(Case().distance)), Case().distance);
    EXPECT_EQ(ParseDistance(FormatSentDistance(Case().distance)), Case().distance);
}

const FormatCase FormatRows[] = {
    {5000, "5000", " 5000"},
    {0, "0", " 0"},
    {-7, "-7", "-7"},
    {Max, "2147483647", " 2147483647"},
    {Min, "-2147483648", "-2147483648"},
    {1, "1", " 1"},
    {-1, "-1", "-1"},
    {10, "10", " 10"},
    {65535, "65535", " 65535"},
    {-100000, "-100000", "-100000"},
    {Max - 1, "2147483646", " 2147483646"},
    {Min + 1, "-2147483647", "-2147483647"},
};
INSTANTIATE_TEST_SUITE_P(Values, FormatDistanceTest,
                         testing::Combine(testing::Values(ClassicLocale, CommaLocale), testing::ValuesIn(FormatRows)),
                         RowName<FormatCase>);

// The conversion reads no settings, the floating-point rounding mode included: halfway cases and the
// nearest-double step come out the same under every mode.
class RoundingModeTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { ASSERT_EQ(std::fesetround(GetParam()), 0); }
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

TEST_P(RoundingModeTest, DoesNotChangeAnyTie)
{
    for (const auto& row : TieRows) {
        const auto distance = ParseDistance(row.text);
        std::fesetround(FE_TONEAREST); // so that a failure message prints as usual
        EXPECT_EQ(distance, row.distance) << row.text;
        std::fesetround(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundingModeTest, testing::Values(FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == FE_UPWARD     ? "Upward"s
                                    : info.param == FE_DOWNWARD ? "Downward"s
                                                                : "TowardZero"s;
                         });

} // namespace
