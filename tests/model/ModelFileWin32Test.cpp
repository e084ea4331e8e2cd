// The model file operations where Windows makes the conditions: other programs' handles and their share
// modes, the read-only attribute, devices and pipes, names beyond ASCII (an unpaired surrogate among them),
// both separators, and paths longer than MAX_PATH. The cases every system shares are in ModelFileTest.cpp.
#include "LongFormFiles.h"
#include "ModelFile.h"
#include "ModelFileTesting.h"
#include "SampleModels.h"
#include "WidePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include <windows.h>

namespace modeltest {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr Field FiveThousand = {0x88, 0x13, 0x00, 0x00};

// --- Another program holds the file open ---------------------------------------------------------------------

// Another program's handle on the file, with its access and its share mode.
class OtherHandle
{
public:
    OtherHandle(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          error_(::GetLastError())
    {
    }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;
    ~OtherHandle() { Close(); }

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD Error() const { return error_; }

    void Close()
    {
        if (IsOpen())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
    DWORD error_;
};

struct SharingCase
{
    const char* name;
    DWORD access;
    DWORD share;
    std::optional<FileFailure> inspect; // empty where the inspection reads the record
    std::optional<FileFailure> write;   // empty where the write succeeds
};

void PrintTo(const SharingCase& row, std::ostream* out)
{
    *out << row.name;
}

class SharingTest : public ModelFileTest, public testing::WithParamInterface<SharingCase>
{
};

// The calls share everything with other programs, so only a program that shares nothing with them keeps
// them out; a sharing violation is NoPermission, and nothing is written.
TEST_P(SharingTest, TheOtherHandlesShareModeDecides)
{
    const auto& row = GetParam();
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const Bytes before = ReadAll(path);
    const model::FileIdentity identity = IdentityOf(path);
    OtherHandle other(path, row.access, row.share);
    ASSERT_TRUE(other.IsOpen()) << "error " << other.Error();

    // Called directly: the wrappers' check that nothing is left open needs the file to itself.
    const auto inspected = model::InspectModel(PathText(path));
    const auto written = model::WriteDistance(PathText(path), identity, 5000);
    other.Close();

    if (row.inspect)
        EXPECT_TRUE(IsFailure(inspected, *row.inspect));
    else
        EXPECT_TRUE(IsRecord(inspected, 12, 0x11223344));
    if (row.write) {
        EXPECT_TRUE(IsFailure(written, *row.write));
        EXPECT_EQ(ReadAll(path), before);
    } else {
        EXPECT_TRUE(written.Succeeded());
        EXPECT_EQ(ReadAll(path), AfterWrite(before, FiveThousand));
    }
    // With the other handle gone, the file is free: neither call kept a handle on it.
    EXPECT_TRUE(IsRecord(Inspect(path), 12, row.write ? 0x11223344 : 5000));
}

const SharingCase SharingRows[] = {
    {"ReaderSharingEverything", GENERIC_READ, ShareAll, {}, {}},
    {"WriterSharingEverything", GENERIC_READ | GENERIC_WRITE, ShareAll, {}, {}},
    {"DeleterSharingEverything", DELETE, ShareAll, {}, {}},
    {"ReaderNotSharingWrites", GENERIC_READ, FILE_SHARE_READ, {}, FileFailure::NoPermission},
    {"ReaderSharingNothing", GENERIC_READ, 0, FileFailure::NoPermission, FileFailure::NoPermission},
};
INSTANTIATE_TEST_SUITE_P(OtherProgram, SharingTest, testing::ValuesIn(SharingRows), CaseName<SharingCase>);

// --- The read-only attribute --------------------------------------------------------------------------------

TEST_F(ModelFileTest, ReadOnlyAttributeFileIsInspectedButNotWritten)
{
    // A short file too: it is refused before it could grow.
    for (const std::int64_t length : {std::int64_t(8192), std::int64_t(4262)}) {
        const auto path = Sample("model.mdl", Twelve, Word, length);
        const Bytes before = ReadAll(path);
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY)) << ::GetLastError();

        EXPECT_TRUE(IsRecord(Inspect(path), 12, length >= model::RecordEnd ? 0x11223344 : 0)) << length;
        EXPECT_TRUE(IsFailure(Write(path, 5000), FileFailure::NoPermission)) << length;

        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        // Cleared again so that the file can be replaced and the folder removed.
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << length;
        EXPECT_EQ(ReadAll(path), before) << length;
    }
}

// --- Devices and pipes: refused like a folder, and nothing is written ---------------------------------------

const UnusableCase DeviceRows[] = {
    {"NulInTheDeviceNamespace", FileFailure::NotRegularFile, [](UnusableFileTest& t) { t.path = "\\\\.\\NUL"; },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_empty(t.folder())); }},
    {"NamedPipe",
     FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         const std::wstring name = L"\\\\.\\pipe\\vespran-model-test-" + std::to_wstring(::GetCurrentProcessId());
         // One instance for each call, so that the second does not find the pipe busy.
         const HANDLE first = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
         const HANDLE second = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                  PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
         t.release = [first, second] {
             for (const HANDLE pipe : {first, second}) {
                 if (pipe != INVALID_HANDLE_VALUE)
                     ::CloseHandle(pipe);
             }
         };
         ASSERT_NE(first, INVALID_HANDLE_VALUE) << ::GetLastError();
         ASSERT_NE(second, INVALID_HANDLE_VALUE) << ::GetLastError();
         t.path = name;
     },
     {}},
};
INSTANTIATE_TEST_SUITE_P(NotRegularFile, UnusableFileTest, testing::ValuesIn(DeviceRows), CaseName<UnusableCase>);

// A device's name in a folder names a file there, as a listing gives it, and none of the device: where no such
// file is, there is nothing to open, and nothing is made.
const UnusableCase DeviceNameRows[] = {
    {"NulInAFolder", FileFailure::NotFound, [](UnusableFileTest& t) { t.path = t.Path("NUL"); },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_empty(t.folder())); }},
    {"Com1InAFolder", FileFailure::NotFound, [](UnusableFileTest& t) { t.path = t.Path("com1"); },
     [](UnusableFileTest& t) { EXPECT_TRUE(fs::is_empty(t.folder())); }},
};
INSTANTIATE_TEST_SUITE_P(NotFound, UnusableFileTest, testing::ValuesIn(DeviceNameRows), CaseName<UnusableCase>);

// --- Names: the model library takes WTF-8, and every Windows name reaches its file --------------------------

// The fixtures make and read names that the plain form would change (a dot or blank at a component's end, a
// device's name) through the long form.
using longform::LongForm;

std::wstring Units(std::initializer_list<unsigned> units)
{
    std::wstring wide;
    for (const unsigned unit : units)
        wide += static_cast<wchar_t>(unit);
    return wide;
}

// Makes the file through the Windows API itself, which takes any name of 16-bit units, in a folder that is
// there; gives 0 or the error.
DWORD MakeFile(const fs::path& path, const Bytes& bytes)
{
    return longform::MakeFile(path.parent_path(), path, bytes);
}

struct NameCase
{
    const char* name;
    std::wstring file;
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class NameTest : public ModelFileTest, public testing::WithParamInterface<NameCase>
{
};

TEST_P(NameTest, ReachesItsFile)
{
    const fs::path path = folder_ / GetParam().file;
    const Bytes before = samples::SampleBytes(12, 0x11223344, 8192);
    if (const DWORD error = MakeFile(path, before)) {
        // Wine keeps names as UTF-8 on the Unix side, where an unpaired surrogate has no place, and refuses
        // to make such a file; Windows makes it.
        const auto& file = GetParam().file;
        if (std::any_of(file.begin(), file.end(), [](wchar_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }))
            GTEST_SKIP() << "this system cannot make a file named with an unpaired surrogate (error " << error << ")";
        FAIL() << "cannot make the file (error " << error << ")";
    }

    EXPECT_EQ(::fs::WideFromPath(PathText(path)), path.wstring());
    EXPECT_TRUE(IsRecord(Inspect(path), 12, 0x11223344));
    ASSERT_TRUE(Write(path, -1).Succeeded());

    EXPECT_EQ(ReadAll(LongForm(path)), AfterWrite(before, MinusOne));
    // No other file appeared under a name of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

const NameCase NameRows[] = {
    {"Latin", Units({'S', 't', 'r', 'a', 0xDF, 'e', '.', 'm', 'd', 'l'})},
    {"Cjk", Units({0x6A21, 0x578B, '.', 'm', 'd', 'l'})},
    {"OutsideTheBasicPlane", Units({0xD83D, 0xDDFA, '.', 'm', 'd', 'l'})},
    {"UnpairedSurrogate", Units({'a', 0xD800, 'b', '.', 'm', 'd', 'l'})},
    // Devices' names in the plain form, files in a folder in the long one.
    {"Con", L"con.mdl"},
    {"Nul", L"nul.mdl"},
    {"Aux", L"aux.mdl"},
    {"Com1", L"com1.mdl"},
    {"Lpt1InUpperCase", L"LPT1.MDL"},
    {"ConWithoutExtension", L"CON"},
};
INSTANTIATE_TEST_SUITE_P(Names, NameTest, testing::ValuesIn(NameRows), CaseName<NameCase>);

// --- Folders whose names end in a dot or a blank, beside the folder the plain form would make of them -----

struct NeighbourCase
{
    const char* name;
    std::wstring folder; // beside "t"
};

void PrintTo(const NeighbourCase& row, std::ostream* out)
{
    *out << row.name;
}

class NeighbourTest : public ModelFileTest, public testing::WithParamInterface<NeighbourCase>
{
};

// The model in the folder is read and written, and the one of the same name in "t" is left as it was.
TEST_P(NeighbourTest, ItsOwnModelIsReachedAndNotTheNeighbours)
{
    const fs::path own = folder_ / GetParam().folder;
    const fs::path neighbour = folder_ / L"t";
    for (const fs::path& folder : {own, neighbour})
        ASSERT_TRUE(::CreateDirectoryW(LongForm(folder).c_str(), nullptr)) << ::GetLastError();
    const Bytes ownBytes = samples::SampleBytes(12, 701, 8192);
    const Bytes neighbourBytes = samples::SampleBytes(12, 700, 8192);
    ASSERT_EQ(MakeFile(own / L"m.mdl", ownBytes), 0u);
    ASSERT_EQ(MakeFile(neighbour / L"m.mdl", neighbourBytes), 0u);

    EXPECT_TRUE(IsRecord(Inspect(own / L"m.mdl"), 12, 701));
    ASSERT_TRUE(Write(own / L"m.mdl", -1).Succeeded());

    EXPECT_EQ(ReadAll(LongForm(own / L"m.mdl")), AfterWrite(ownBytes, MinusOne));
    EXPECT_EQ(ReadAll(LongForm(neighbour / L"m.mdl")), neighbourBytes);
}

const NeighbourCase NeighbourRows[] = {
    {"TrailingDot", L"t."},
    {"TrailingBlank", L"t "},
    {"TwoTrailingDots", L"t.."},
    {"DotAndBlank", L"t. "},
};
INSTANTIATE_TEST_SUITE_P(Folders, NeighbourTest, testing::ValuesIn(NeighbourRows), CaseName<NeighbourCase>);

// --- Separators: "\" and "/" name the same file, and so they do in a path longer than MAX_PATH ------------

// The path's text with every separator made `separator`.
std::string WithSeparators(const fs::path& path, char separator)
{
    std::string text = PathText(path);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\\' || c == '/'; }, separator);
    return text;
}

struct SeparatorCase
{
    const char* name;
    char separator;
};

void PrintTo(const SeparatorCase& row, std::ostream* out)
{
    *out << row.name;
}

class SeparatorTest : public ModelFileTest, public testing::WithParamInterface<SeparatorCase>
{
protected:
    // Inspects and writes the file at `path` through its text with the case's separators.
    void ReachThrough(const fs::path& path)
    {
        const Bytes before = samples::SampleBytes(12, 0x11223344, 8192);
        ASSERT_EQ(MakeFile(path, before), 0u);
        const std::string text = WithSeparators(path, GetParam().separator);

        EXPECT_TRUE(IsRecord(model::InspectModel(text), 12, 0x11223344)) << text;
        ASSERT_TRUE(model::WriteDistance(text, IdentityOf(LongForm(path)), -1).Succeeded()) << text;

        EXPECT_EQ(ReadAll(LongForm(path)), AfterWrite(before, MinusOne));
    }
};

TEST_P(SeparatorTest, ShortPathReachesItsFile)
{
    ReachThrough(Path("model.mdl"));
}

// Windows needs the \\?\ form past MAX_PATH, and that form takes backslashes alone. Wine knows no such limit,
// so there the case shows only that the long form is built right, as "/" in it would find no file.
TEST_P(SeparatorTest, PathLongerThanMaxPathReachesItsFile)
{
    fs::path folder = folder_;
    while (folder.wstring().size() <= MAX_PATH) {
        folder /= "a-folder-of-models";
        ASSERT_TRUE(::CreateDirectoryW(LongForm(folder).c_str(), nullptr)) << ::GetLastError();
    }
    ReachThrough(folder / "model.mdl");
}

const SeparatorCase SeparatorRows[] = {
    {"Backslashes", '\\'},
    {"ForwardSlashes", '/'},
};
INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTest, testing::ValuesIn(SeparatorRows), CaseName<SeparatorCase>);

} // namespace
} // namespace modeltest
