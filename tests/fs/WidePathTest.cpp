// The WTF-8 conversion between the program's paths and the UTF-16 names of the Windows calls, as a table of
// names and their bytes: every name of 16-bit units, unpaired surrogates included, comes back unchanged. And
// the long form the calls get for a full path.
#include "WidePath.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace {

std::wstring Units(std::initializer_list<unsigned> units)
{
    std::wstring wide;
    for (const unsigned unit : units)
        wide += static_cast<wchar_t>(unit);
    return wide;
}

// Builds a string from byte values. Given as numbers, 0x9F followed by 'e' stays two bytes, where
// the escape "\x9Fe" would be read as one.
std::string Chars(std::initializer_list<unsigned> bytes)
{
    std::string text;
    for (const unsigned byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

struct NameCase
{
    // Also used as the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::wstring wide;
    std::string bytes;
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class WidePathTest : public testing::TestWithParam<NameCase>
{
};

// With the next test this covers both directions on the same rows, so a name that passes both
// comes back unchanged.
TEST_P(WidePathTest, WideNameBecomesItsBytes)
{
    EXPECT_EQ(fs::PathFromWide(GetParam().wide), GetParam().bytes);
}

TEST_P(WidePathTest, BytesBecomeTheWideNameAgain)
{
    EXPECT_EQ(fs::WideFromPath(GetParam().bytes), GetParam().wide);
}

// The pair D83D DDFA is one character: 0x10000 + (0x3D << 10) + 0x1FA = U+1F5FA, four bytes in
// UTF-8. A surrogate without its partner is written as three bytes, as D800 is by ED A0 80. In
// D800 D800 DC00 the first unit stands alone and the second pairs with the third, giving U+10000.
const NameCase NameRows[] = {
    {"Empty", L"", ""},
    {"Ascii", L"C:\\Models\\bridge.mdl", "C:\\Models\\bridge.mdl"},
    {"TwoBytes", Units({'S', 't', 'r', 'a', 0xDF, 'e'}), Chars({'S', 't', 'r', 'a', 0xC3, 0x9F, 'e'})},
    {"ThreeBytes", Units({0x6A21, 0x578B}), "\xE6\xA8\xA1\xE5\x9E\x8B"},
    {"LargestOfTheBasicPlane", Units({0xFFFF}), "\xEF\xBF\xBF"},
    {"SurrogatePairIsOneCharacter", Units({0xD83D, 0xDDFA}), "\xF0\x9F\x97\xBA"},
    {"LargestCharacter", Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
    {"LoneLeadSurrogate", Units({'a', 0xD800, 'b'}), Chars({'a', 0xED, 0xA0, 0x80, 'b'})},
    {"LoneTrailSurrogate", Units({0xDC00}), "\xED\xB0\x80"},
    {"LeadSurrogateAtTheEnd", Units({'x', 0xDBFF}), "x\xED\xAF\xBF"},
    {"TrailBeforeLeadIsTwoLoneSurrogates", Units({0xDC00, 0xD800}), "\xED\xB0\x80\xED\xA0\x80"},
    {"TwoLeadSurrogates", Units({0xD800, 0xD800, 0xDC00}), "\xED\xA0\x80\xF0\x90\x80\x80"},
};
// Names each test after its row; without this GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(Names, WidePathTest, testing::ValuesIn(NameRows),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Bytes that no name of Windows gives: each byte that starts no well-formed sequence becomes U+FFFD, so such
// a path reaches no file of another name.
struct MalformedCase
{
    const char* name;
    std::string bytes;
    std::wstring wide;
};

void PrintTo(const MalformedCase& row, std::ostream* out)
{
    *out << row.name;
}

class MalformedPathTest : public testing::TestWithParam<MalformedCase>
{
};

// Checked in this direction only: many different bytes end up as U+FFFD, so there is no way back
// to them.
TEST_P(MalformedPathTest, EachBadByteBecomesTheReplacementCharacter)
{
    EXPECT_EQ(fs::WideFromPath(GetParam().bytes), GetParam().wide);
}

// The count of U+FFFD shows that bytes are replaced one by one. In E6 A8 'a' the lead byte lacks
// its third byte and is replaced, A8 then stands alone and is replaced too, and 'a' is kept. F4 90
// would lie beyond U+10FFFF, so all four bytes of that row are bad.
const MalformedCase MalformedRows[] = {
    {"ByteNeverInUtf8", Chars({'a', 0xFF, 'b'}), Units({'a', 0xFFFD, 'b'})},
    {"ContinuationAlone", "\x80", Units({0xFFFD})},
    {"OverlongSlash", "\xC0\xAF", Units({0xFFFD, 0xFFFD})},
    {"OverlongThreeBytes", "\xE0\x80\xAF", Units({0xFFFD, 0xFFFD, 0xFFFD})},
    {"CutShortAtTheEnd", "\xE6\xA8", Units({0xFFFD, 0xFFFD})},
    {"CutShortByAnAsciiByte", Chars({0xE6, 0xA8, 'a'}), Units({0xFFFD, 0xFFFD, 'a'})},
    {"BeyondTheLargestCharacter", "\xF4\x90\x80\x80", Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
};
INSTANTIATE_TEST_SUITE_P(Bytes, MalformedPathTest, testing::ValuesIn(MalformedRows),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// The long form of full paths: the whole path as written, only made lexically clean, whatever its length.
TEST(SystemPath, LongFormOfEveryFullPath)
{
    struct Row
    {
        const char* path;
        std::wstring system;
    };
    // Windows takes what follows "\\?\" literally, so "/", "." and ".." have to be resolved before
    // the prefix goes on, while a final dot or a name such as "con.mdl" then reaches the file
    // system as written. For a share, "\\?\UNC\" takes the place of the two leading backslashes.
    // Paths that have the prefix already don't get a second one, and the empty path stays empty.
    const Row rows[] = {
        {"C:\\Models\\a.mdl", L"\\\\?\\C:\\Models\\a.mdl"},
        {"C:\\", L"\\\\?\\C:\\"},
        {"C:/Models/sub/", L"\\\\?\\C:\\Models\\sub"},
        {"C:\\Models\\.\\sub\\..\\a.mdl", L"\\\\?\\C:\\Models\\a.mdl"},
        {"C:\\Models\\t.\\a.mdl", L"\\\\?\\C:\\Models\\t.\\a.mdl"},
        {"C:\\Models\\t \\a.mdl", L"\\\\?\\C:\\Models\\t \\a.mdl"},
        {"C:\\Models\\u.", L"\\\\?\\C:\\Models\\u."},
        {"C:\\Models\\con.mdl", L"\\\\?\\C:\\Models\\con.mdl"},
        {"C:\\Models\\COM1.MDL", L"\\\\?\\C:\\Models\\COM1.MDL"},
        {"\\\\server\\share\\Models\\nul.mdl", L"\\\\?\\UNC\\server\\share\\Models\\nul.mdl"},
        {"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
        {"//server/share/t./a.mdl", L"\\\\?\\UNC\\server\\share\\t.\\a.mdl"},
        {"\\\\?\\C:\\Models\\t.", L"\\\\?\\C:\\Models\\t."},
        {"\\\\?\\UNC\\server\\share\\aux.mdl", L"\\\\?\\UNC\\server\\share\\aux.mdl"},
        {"C:\\Stra\xC3\x9F"
         "e\\\xE6\xA8\xA1.mdl",
         L"\\\\?\\C:\\Stra\u00DFe\\\u6A21.mdl"},
        // Named in the device namespace on purpose.
        {"\\\\.\\NUL", L"\\\\.\\NUL"},
        {"\\\\.\\pipe\\models", L"\\\\.\\pipe\\models"},
        {"", L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::SystemPath(row.path), row.system) << row.path;
}

// Both strings grow in step, to 3 + 40 * 19 + 7 = 770 characters for the path.
TEST(SystemPath, NoLengthIsTooLong)
{
    std::string path = "C:\\";
    std::wstring wide = L"\\\\?\\C:\\";
    for (int i = 0; i < 40; ++i) {
        path += "a-folder-of-models\\";
        wide += L"a-folder-of-models\\";
    }
    path += "con.mdl";
    wide += L"con.mdl";
    // Makes sure the path really is past the limit; a shorter one would prove nothing here.
    ASSERT_GT(path.size(), 260u); // MAX_PATH
    EXPECT_EQ(fs::SystemPath(path), wide);
}

} // namespace
