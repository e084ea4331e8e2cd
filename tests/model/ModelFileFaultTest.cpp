// The model file rules (ModelFile.cpp) where the file system fails them: a write stored in part or refused,
// a flush that fails, a repair refused as well, and another program rewriting the model as the write
// arrives. The rules run here over the scripted back end (ScriptedFile.h), so every build meets these faults,
// the Windows one under Wine too; on Linux the same rules also meet them through the real system calls, on a
// file system in user space (ModelFilePosixTest.cpp).
#include "ModelFile.h"
#include "ModelFileChecks.h"
#include "RewrittenDuringWrite.h"
#include "SampleModels.h"
#include "ScriptedFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace modeltest {
namespace {

constexpr const char* Path = "model.mdl";
constexpr std::int32_t Written = -2;
constexpr Field WrittenBytes = {0xFE, 0xFF, 0xFF, 0xFF};

// Inspects the model at Path and writes `distance` into the file the inspection found, as a SEND after a
// click does.
model::WriteResult WriteAfterInspection(std::int32_t distance)
{
    const auto inspected = model::InspectModel(Path);
    if (const auto* failure = std::get_if<FileFailure>(&inspected)) {
        ADD_FAILURE() << "the inspection failed with " << NameOf(*failure);
        return {*failure, std::nullopt};
    }
    return model::WriteDistance(Path, std::get<model::InspectedModel>(inspected).file, distance);
}

class OnScriptedFiles : public testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(scripted::OpenFiles(), 0) << "a file was left open";
        EXPECT_EQ(scripted::Unspent(), "");
        scripted::RemoveAll();
    }
};

// --- A write that fails partway or whose flush fails leaves the Distance and the length as they were -------

struct FaultCase
{
    const char* name;
    std::int64_t length;
    std::vector<scripted::WriteStep> writes;
    std::vector<std::optional<FileFailure>> flushes;
    bool cutsRefused;
    FileFailure reported;
    bool restored; // false where the repair is refused as well
};

void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class ScriptedWriteFaultTest : public OnScriptedFiles, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(ScriptedWriteFaultTest, FailedWriteLeavesTheFileAsItWas)
{
    const auto& row = GetParam();
    const Bytes before = samples::SampleBytes(12, 0x11223344, row.length);
    scripted::AddFile(Path, before);
    scripted::ScriptWrites(Path, row.writes);
    scripted::ScriptFlushes(Path, row.flushes);
    if (row.cutsRefused)
        scripted::RefuseCuts(Path);

    EXPECT_TRUE(IsFailure(WriteAfterInspection(Written), row.reported));

    const Bytes after = scripted::BytesOf(Path);
    const Bytes expected = row.restored ? before : AfterWrite(before, WrittenBytes);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_EQ(after, expected);
}

constexpr scripted::WriteStep Works{};
constexpr FileFailure Io = FileFailure::IoError;
scripted::WriteStep StoresThenFails(std::size_t stored, FileFailure failure)
{
    return {failure, stored};
}
scripted::WriteStep Fails(FileFailure failure)
{
    return {failure, 0};
}

const FaultCase FaultRows[] = {
    {"TwoBytesThenFails", 8192, {StoresThenFails(2, Io)}, {}, false, Io, true},
    {"OneByteThenFails", 8192, {StoresThenFails(1, Io)}, {}, false, Io, true},
    {"ThreeBytesThenFails", 4268, {StoresThenFails(3, Io)}, {}, false, Io, true},
    {"NothingStored", 8192, {Fails(Io)}, {}, false, Io, true},
    {"ShortFileTwoBytesThenFails", 4262, {StoresThenFails(2, Io)}, {}, false, Io, true},
    {"FileEndingInsideTheDistanceOneByteThenFails", 4266, {StoresThenFails(1, Io)}, {}, false, Io, true},
    {"FileEndingInsideTheDistanceThreeBytesThenFails", 4266, {StoresThenFails(3, Io)}, {}, false, Io, true},
    {"FlushFails", 8192, {}, {Io}, false, Io, true},
    {"FlushFailsOnShortFile", 4262, {}, {Io}, false, Io, true},
    {"FlushFailsOnFileEndingInsideTheDistance", 4265, {}, {Io}, false, Io, true},
    {"FlushFailsAndSoDoesTheRepairsFlush", 8192, {}, {Io, Io}, false, Io, true},
    // The caller hears why the write failed, not why its repair did.
    {"WriteRefusedAndTheRepairsFlushFails",
     8192,
     {StoresThenFails(2, FileFailure::NoPermission)},
     {Io},
     false,
     FileFailure::NoPermission,
     true},
    {"FlushFailsAndTheRepairIsRefused", 8192, {Works, Fails(Io)}, {Io}, false, Io, false},
    {"FlushFailsOnShortFileAndTheCutIsRefused", 4262, {}, {Io}, true, Io, false},
};
INSTANTIATE_TEST_SUITE_P(Faults, ScriptedWriteFaultTest, testing::ValuesIn(FaultRows),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The same back end without a script, so that the cases above fail for the faults and nothing else.
TEST_F(OnScriptedFiles, WriteWithoutFaultsSucceeds)
{
    for (const std::int64_t length : {std::int64_t(8192), std::int64_t(4262)}) {
        const Bytes before = samples::SampleBytes(12, 0x11223344, length);
        scripted::AddFile(Path, before);
        ASSERT_TRUE(WriteAfterInspection(Written).Succeeded()) << length;
        EXPECT_EQ(scripted::BytesOf(Path), AfterWrite(before, WrittenBytes)) << length;
        EXPECT_TRUE(IsRecord(model::InspectModel(Path), 12, Written)) << length;
    }
}

// --- Another program rewrites the file between the marker's check and the write -------------------------

class ScriptedRewriteTest : public OnScriptedFiles, public testing::WithParamInterface<RewriteCase>
{
};

TEST_P(ScriptedRewriteTest, IsReportedAndTakenBackWhereThatLosesNothing)
{
    const auto& row = GetParam();
    const Bytes model = samples::SampleBytes(12, 0x11223344, row.length);
    scripted::AddFile(Path, model);
    const Bytes rewritten = row.into(model);
    scripted::ScriptWrites(Path, {{.rewritten = rewritten}});
    // Both flushes work, and both must come: the write's own, and the one that puts what was taken back on the
    // device.
    scripted::ScriptFlushes(Path, {std::nullopt, std::nullopt});

    EXPECT_TRUE(IsFailure(WriteAfterInspection(Written), FileFailure::ChangedWhileWritten));

    const Bytes after = scripted::BytesOf(Path);
    const Bytes expected = row.after(rewritten);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, ScriptedRewriteTest, testing::ValuesIn(RewriteRows()),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

} // namespace
} // namespace modeltest
