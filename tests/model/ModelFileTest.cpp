// The model file operations on real files, as every system has them: what is read, what is written, and
// what is refused. The cases that need POSIX or Windows to make their conditions are in ModelFilePosixTest.cpp
// and ModelFileWin32Test.cpp; the write faults that every system meets, over a scripted back end, are in
// ModelFileFaultTest.cpp.
#include "ModelFile.h"
#include "ModelFileTesting.h"
#include "SampleModels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace modeltest {
namespace {

// --- Reading the record -------------------------------------------------------------------------------------

struct InspectCase
{
    // Becomes the last part of the test's name through the instantiation below, so GoogleTest
    // needs it unique among the rows and made of letters and digits alone.
    const char* name;
    // Where the file ends, in bytes. The marker lies at 4256 to 4259 and the Distance at 4264 to
    // 4267, so a length below 4268 cuts off part or all of a field.
    std::int64_t length;
    Field markerBytes;
    Field distanceBytes;
    // The value expected from the marker bytes the file really holds, not from all of
    // `markerBytes`: at length 4258 only 0x0C and 0x56 are there, which gives 0x560C.
    std::int32_t marker;
    std::int32_t distance;
    // True in just the rows whose expected marker is 12; the Distance has no say in it.
    bool accepted;
};

// GoogleTest finds this by the type of its argument and prints the row's name in messages, where
// it would otherwise dump the struct's raw bytes.
void PrintTo(const InspectCase& row, std::ostream* out)
{
    *out << row.name;
}

class InspectModelTest : public ModelFileTest, public testing::WithParamInterface<InspectCase>
{
};

TEST_P(InspectModelTest, ReadsBothFieldsAndChangesNothing)
{
    const auto& row = GetParam();
    const auto path = Sample("model.mdl", row.markerBytes, row.distanceBytes, row.length);
    const Bytes before = ReadAll(path);

    const auto result = Inspect(path);

    // Has to be an ASSERT: the std::get below throws if the result holds a failure instead of a
    // record.
    ASSERT_TRUE(IsRecord(result, row.marker, row.distance));
    EXPECT_EQ(model::IsAccepted(std::get<model::InspectedModel>(result).record), row.accepted);
    // Compares the whole file, so an inspection that padded a short file to reach the fields would
    // fail here too.
    EXPECT_EQ(ReadAll(path), before);
}

// Fields are stored least significant byte first: 0x88, 0x13 is 0x1388, or 5000, while the marker
// 12 with its bytes reversed reads as 0x0C000000, or 201326592. Bytes past the end of the file
// count as zero and are not sign-extended, so two 0xFF bytes at length 4266 give 0xFFFF, not -1. A
// file cut at 4257 still has the marker 12, since its one marker byte is 0x0C.
const InspectCase InspectRows[] = {
    {"Marker12Accepted", 8192, Twelve, {0x88, 0x13, 0x00, 0x00}, 12, 5000, true},
    {"MarkerBytesReversedNotAccepted",
     8192,
     {0x00, 0x00, 0x00, 0x0C},
     {0x88, 0x13, 0x00, 0x00},
     201326592,
     5000,
     false},
    {"MarkerMinus12NotAccepted", 8192, {0xF4, 0xFF, 0xFF, 0xFF}, Word, -12, 0x11223344, false},
    {"Marker13StillGivesDistance", 8192, {0x0D, 0x00, 0x00, 0x00}, Word, 13, 0x11223344, false},
    {"DistanceMinusOne", 8192, Twelve, MinusOne, 12, -1, true},
    {"DistanceMinimum", 8192, Twelve, {0x00, 0x00, 0x00, 0x80}, 12, Min, true},
    {"DistanceMaximum", 8192, Twelve, {0xFF, 0xFF, 0xFF, 0x7F}, 12, Max, true},
    {"Exactly4268DistanceIsLastFourBytes", 4268, Twelve, {0x01, 0x02, 0x03, 0x04}, 12, 0x04030201, true},
    {"EmptyFile", 0, Twelve, Word, 0, 0, false},
    {"EndsBeforeMarker", 4000, Twelve, Word, 0, 0, false},
    {"EndsAtMarker4256", 4256, Twelve, Word, 0, 0, false},
    {"EndsInsideMarker4257", 4257, {0x0C, 0x56, 0x34, 0x12}, Word, 12, 0, true},
    {"EndsInsideMarker4258", 4258, {0x0C, 0x56, 0x34, 0x12}, Word, 0x560C, 0, false},
    {"EndsInsideMarker4259", 4259, {0x0C, 0x56, 0x34, 0x12}, Word, 0x34560C, 0, false},
    {"EndsAfterMarker4260", 4260, Twelve, Word, 12, 0, true},
    {"EndsBetweenFields4262", 4262, Twelve, Word, 12, 0, true},
    {"EndsAtDistance4264", 4264, Twelve, Word, 12, 0, true},
    {"EndsInsideDistance4265", 4265, Twelve, Word, 12, 0x44, true},
    {"EndsInsideDistance4266", 4266, Twelve, MinusOne, 12, 0xFFFF, true},
    {"EndsInsideDistance4267", 4267, Twelve, Word, 12, 0x223344, true},
};
INSTANTIATE_TEST_SUITE_P(Files, InspectModelTest, testing::ValuesIn(InspectRows),
                         [](const testing::TestParamInfo<InspectCase>& info) { return info.param.name; });

// --- Writing the Distance -----------------------------------------------------------------------------------

struct WriteCase
{
    const char* name;
    std::int64_t length;
    std::int32_t distance;
    // Spelled out as bytes, not worked out from `distance`, so that a wrong byte order in the
    // write cannot also slip into the expectation.
    Field written;
    std::int32_t markerAfter; // what an inspection finds afterwards
};

void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << row.name;
}

class WriteDistanceTest : public ModelFileTest, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(WriteDistanceTest, WritesOnlyTheFourDistanceBytes)
{
    const auto& row = GetParam();
    const auto path = Sample("model.mdl", Twelve, Word, row.length);
    const Bytes before = ReadAll(path);

    ASSERT_TRUE(Write(path, row.distance).Succeeded());

    // The expectation is built from the bytes read before the write, so a change outside the
    // Distance or a wrong length shows up as well.
    EXPECT_EQ(ReadAll(path), AfterWrite(before, row.written));
    // Reads the value back through the other call, which shows that both agree on where the
    // Distance lies and on its byte order.
    EXPECT_TRUE(IsRecord(Inspect(path), row.markerAfter, row.distance));
}

// The rows with a length below 4268 make the file grow, as the Distance ends there. From 4262, the
// write covers 4264 to 4267 and leaves a gap of two bytes before it. From 4258, the marker has
// only its bytes 0x0C and 0x00, and the zeros that fill the gap complete it to 12. A negative
// value is stored in two's complement: -250 is 0xFFFFFF06, so 0x06 comes first.
const WriteCase WriteRows[] = {
    {"MinusOne", 8192, -1, MinusOne, 12},
    {"Twelve", 8192, 12, Twelve, 12},
    {"Zero", 8192, 0, {0x00, 0x00, 0x00, 0x00}, 12},
    {"Minimum", 8192, Min, {0x00, 0x00, 0x00, 0x80}, 12},
    {"Maximum", 8192, Max, {0xFF, 0xFF, 0xFF, 0x7F}, 12},
    {"LeastSignificantFirst", 8192, 0x01020304, {0x04, 0x03, 0x02, 0x01}, 12},
    {"Exactly4268KeepsLength", 4268, 5000, {0x88, 0x13, 0x00, 0x00}, 12},
    {"LongerFileKeepsLength", 4269, -250, {0x06, 0xFF, 0xFF, 0xFF}, 12},
    {"EndsInsideDistanceGrows4266", 4266, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsAtDistanceGrows4264", 4264, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsBetweenFieldsGrows4262", 4262, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsAfterMarkerGrows4260", 4260, 7, {0x07, 0x00, 0x00, 0x00}, 12},
    {"EndsInsideMarkerGrows4258", 4258, 7, {0x07, 0x00, 0x00, 0x00}, 12},
};
INSTANTIATE_TEST_SUITE_P(Files, WriteDistanceTest, testing::ValuesIn(WriteRows),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

} // namespace

TEST_F(ModelFileTest, EachCallOpensTheFileAfresh)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    ASSERT_TRUE(IsRecord(Inspect(path), 12, 0x11223344));

    // Another program replaces the file between two calls; nothing of the first file may linger.
    const auto other = Sample("other.mdl", Twelve, MinusOne, 4268);
    // Puts another file under the same path, unlike a rewrite in place. The two differ in Distance
    // and length, so data kept from the first one would be noticed.
    fs::rename(other, path);
    EXPECT_TRUE(IsRecord(Inspect(path), 12, -1));
    ASSERT_TRUE(Write(path, 5000).Succeeded());
    EXPECT_TRUE(IsRecord(Inspect(path), 12, 5000));
    // The replacement's own length: the write went into that file and did not stretch it to the
    // 8192 bytes of the first.
    EXPECT_EQ(fs::file_size(path), 4268u);
}

// --- Writing only into the model inspected ------------------------------------------------------------------

TEST_F(ModelFileTest, AModelRenamedOverTheInspectedOneIsNotWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    // Taken before the rename, so it stands for the file that is about to lose its name.
    const model::FileIdentity inspected = IdentityOf(path);
    // A model in its own right with the marker 12, so its content gives no ground for refusal;
    // only the identity tells it from the inspected file.
    const auto other = Sample("other.mdl", Twelve, MinusOne, 4268);
    fs::rename(other, path);
    const auto before = FolderBytes(folder_);

    EXPECT_TRUE(IsFailure(Write(path, inspected, 5000), FileFailure::Replaced));

    // Compares the folder instead of the one file, which also covers what a refused write might
    // leave beside it.
    EXPECT_EQ(FolderBytes(folder_), before);
    // The file now at the path is a model of its own: once inspected, it is written.
    ASSERT_TRUE(Write(path, IdentityOf(path), 5000).Succeeded());
    EXPECT_TRUE(IsRecord(Inspect(path), 12, 5000));
}

// Where the system gives the last write as the creation time, a file rewritten in place has a new one and is
// another file: nothing is written into it either.
TEST_F(ModelFileTest, AModelRewrittenInPlaceIsTheSameFile)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const model::FileIdentity inspected = IdentityOf(path);
    NextTick();
    WriteAll(path, samples::SampleBytes(12, -7, 5000)); // truncated and written again, as an editor saving in place
    const Bytes before = ReadAll(path);

    if (RewriteMakesAnotherFile(folder_)) {
        EXPECT_TRUE(IsFailure(Write(path, inspected, 5000), FileFailure::Replaced));
        EXPECT_EQ(ReadAll(path), before);
        return;
    }
    ASSERT_TRUE(Write(path, inspected, 5000).Succeeded());

    EXPECT_EQ(ReadAll(path), AfterWrite(before, {0x88, 0x13, 0x00, 0x00}));
}

TEST_P(NotAModelTest, NothingIsWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const model::FileIdentity inspected = IdentityOf(path);
    NextTick();
    GetParam().put(path, folder_);
    const auto before = FolderBytes(folder_);

    EXPECT_TRUE(IsFailure(Write(path, inspected, 5000),
                          RewriteMakesAnotherFile(folder_) ? FileFailure::Replaced : FileFailure::NotTavo));

    EXPECT_EQ(FolderBytes(folder_), before);
}

// A file deleted and made anew at once at the same name may be given the deleted one's number (ext4 hands it
// out again, and Wine gives it as the file index), but it is another file: its creation time tells it.
TEST_F(ModelFileTest, AModelDeletedAndMadeAnewIsNotWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const model::FileIdentity inspected = IdentityOf(path);
    NextTick();
    fs::remove(path);
    WriteAll(path, samples::SampleBytes(12, -7, 8192));
    const auto before = FolderBytes(folder_);
#ifndef _WIN32
    // Windows keeps a creation time on every file system; a Linux one may keep none.
    const model::FileIdentity made = IdentityOf(path);
    if (made.index == inspected.index && made.born == 0)
        GTEST_SKIP() << "this file system keeps no creation time and gave the new file the old one's number";
#endif

    EXPECT_TRUE(IsFailure(Write(path, inspected, 5000), FileFailure::Replaced));

    EXPECT_EQ(FolderBytes(folder_), before);
}

// A write names the file as it left it, which the next write into the same file takes: the creation time a
// system gives as the last write moved with it.
TEST_F(ModelFileTest, AWriteNamesTheFileForTheNext)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const Bytes before = ReadAll(path);
    const model::FileIdentity inspected = IdentityOf(path);
    NextTick();
    const model::WriteResult first = Write(path, inspected, 5000);
    ASSERT_TRUE(first.Succeeded());
    ASSERT_TRUE(first.file.has_value());
    EXPECT_EQ(*first.file, IdentityOf(path));
    NextTick();

    const model::WriteResult second = Write(path, *first.file, -1);
    ASSERT_TRUE(second.Succeeded());

    EXPECT_EQ(ReadAll(path), AfterWrite(before, MinusOne));
    EXPECT_EQ(second.file, IdentityOf(path));
}

TEST_P(SwappedFileTest, NothingIsWritten)
{
    const auto path = Sample("model.mdl", Twelve, Word, 8192);
    const model::FileIdentity inspected = IdentityOf(path);
    // Kept, so that no file made in its place can be given its number again.
    fs::rename(path, Path("inspected.old"));
    // Must follow the rename: with the path free, `put` creates a new file instead of rewriting
    // the inspected one, and the row that copies "inspected.old" finds it under that name.
    GetParam().put(path, folder_);
    const auto before = FolderBytes(folder_);

    // Replaced is expected even for rows whose new file has no marker, so a differing identity
    // takes precedence over the content.
    EXPECT_TRUE(IsFailure(Write(path, inspected, 5000), FileFailure::Replaced));

    EXPECT_EQ(FolderBytes(folder_), before);
}

namespace {

// Used by two suites below with different outcomes: written over the inspected file these rows
// give NotTavo, and put in its place as new files they give Replaced.
const NotAModelCase NotAModelRows[] = {
    {"FullLengthFileOfAnotherKind", [](const fs::path& path, const fs::path&) { WriteAll(path, FullLength(Word)); }},
    {"MarkerBytesReversed",
     [](const fs::path& path, const fs::path&) {
         WriteAll(path, FullLength({0x00, 0x00, 0x00, 0x0C}));
     }},
    {"ShortFileWithoutTheMarker",
     [](const fs::path& path, const fs::path&) { WriteAll(path, samples::SampleBytes(12, 5000, 4000)); }},
    {"EndsWhereTheMarkerBegins",
     [](const fs::path& path, const fs::path&) { WriteAll(path, samples::SampleBytes(12, 5000, 4256)); }},
    {"EmptyFile", [](const fs::path& path, const fs::path&) { WriteAll(path, Bytes{}); }},
};
INSTANTIATE_TEST_SUITE_P(InPlace, NotAModelTest, testing::ValuesIn(NotAModelRows), CaseName<NotAModelCase>);
INSTANTIATE_TEST_SUITE_P(NotAModel, SwappedFileTest, testing::ValuesIn(NotAModelRows), CaseName<NotAModelCase>);

// Both rows put a valid model at the path, so they suit only the swapped case. The copy matches
// the inspected file byte for byte, which rules out telling the two apart by content.
const NotAModelCase SwappedModelRows[] = {
    {"AnotherModel", [](const fs::path& path, const fs::path&) { WriteAll(path, samples::SampleBytes(12, -7, 8192)); }},
    {"ACopyOfTheSameBytes",
     [](const fs::path& path, const fs::path& folder) { fs::copy_file(folder / "inspected.old", path); }},
};
INSTANTIATE_TEST_SUITE_P(Model, SwappedFileTest, testing::ValuesIn(SwappedModelRows), CaseName<NotAModelCase>);

} // namespace

// --- Files that cannot be used ------------------------------------------------------------------------------

TEST_P(UnusableFileTest, BothCallsFailAndNothingChanges)
{
    const auto& row = GetParam();
    row.make(*this);
    if (IsSkipped() || HasFatalFailure())
        return;

    EXPECT_TRUE(IsFailure(Inspect(path), row.failure));
    // No identity: each of these fails as it is opened, before any could be compared. A path that leads to no
    // regular file cannot lead to the one inspected, and the write says so; a refusal is the file system's.
    const bool leadsToNone = row.failure == FileFailure::NotFound || row.failure == FileFailure::NotRegularFile;
    EXPECT_TRUE(IsFailure(Write(path, model::FileIdentity{}, 5000), leadsToNone ? FileFailure::Gone : row.failure));

    if (row.unchanged)
        row.unchanged(*this);
}

namespace {

const UnusableCase NotFoundRows[] = {
    {"NothingAtThePathAndNothingIsCreated", FileFailure::NotFound,
     [](UnusableFileTest& t) { t.path = t.Path("gone.mdl"); },
     [](UnusableFileTest& t) {
         // Asks about the path itself without following a link, so even a dangling link left there
         // would count as something created.
         EXPECT_FALSE(fs::exists(fs::symlink_status(t.path)));
         EXPECT_TRUE(fs::is_empty(t.folder()));
     }},
    {"FileDeletedAfterInspectionIsNotCreatedAgain", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         t.path = t.Sample("model.mdl", Twelve, Word, 8192);
         // Makes sure the file was usable before it is removed, so the failure afterwards comes
         // from the deletion.
         ASSERT_TRUE(IsRecord(Inspect(t.path), 12, 0x11223344));
         fs::remove(t.path);
     },
     [](UnusableFileTest& t) { EXPECT_FALSE(fs::exists(t.path)); }},
    {"EmptyPath", FileFailure::NotFound, [](UnusableFileTest& t) { t.path = ""; }, {}},
    {"PathThroughAFile", FileFailure::NotFound,
     [](UnusableFileTest& t) {
         const auto file = t.Sample("model.mdl", Twelve, Word, 8192);
         // Kept in the fixture because the two lambdas of a row share nothing else.
         t.before = ReadAll(file);
         // A path that goes on below a regular file. POSIX reports this as ENOTDIR and not ENOENT,
         // yet callers are to see the same NotFound.
         t.path = file / "inner.mdl";
     },
     [](UnusableFileTest& t) { EXPECT_EQ(ReadAll(t.path.parent_path()), t.before); }},
};
// ModelFilePosixTest.cpp adds rows to this suite under the same prefix, so only the row names keep
// the tests of the two files apart.
INSTANTIATE_TEST_SUITE_P(NotFound, UnusableFileTest, testing::ValuesIn(NotFoundRows), CaseName<UnusableCase>);

// POSIX lets a folder be opened for reading, so a successful open alone does not show that the
// path is a regular file.
const UnusableCase NotRegularFileRows[] = {
    {"Folder", FileFailure::NotRegularFile,
     [](UnusableFileTest& t) {
         t.path = t.Path("folder.mdl");
         fs::create_directory(t.path);
     },
     [](UnusableFileTest& t) {
         EXPECT_TRUE(fs::is_directory(t.path));
         EXPECT_TRUE(fs::is_empty(t.path));
     }},
};
INSTANTIATE_TEST_SUITE_P(NotRegularFile, UnusableFileTest, testing::ValuesIn(NotRegularFileRows),
                         CaseName<UnusableCase>);

} // namespace
} // namespace modeltest
