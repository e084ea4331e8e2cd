// What the model file tests share on every system: real files in a fresh temporary folder, made from the
// sample bytes with a given marker, Distance and length, and the two calls wrapped so that each is checked
// for leaving nothing open.
#pragma once

#include "ModelFile.h"
#include "ModelFileChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace modeltest {

namespace fs = std::filesystem;

Bytes ReadAll(const fs::path& path);
// The bytes of every file in `folder`, by path; a link is read through.
std::map<fs::path, Bytes> FolderBytes(const fs::path& folder);
void WriteAll(const fs::path& path, const Bytes& bytes);
// A full-length file of sample bytes with `marker` in the marker's place.
Bytes FullLength(const Field& marker);

// The path as the model library takes it: the bytes of the name on Linux, its WTF-8 on Windows.
std::string PathText(const fs::path& path);

#ifndef _WIN32
std::size_t OpenDescriptorCount();
#endif

// Whether a file rewritten in place is another file to a write here: where the system gives the last write as
// the creation time (Wine on a Linux file system), never on Linux or real Windows.
bool RewriteMakesAnotherFile(const fs::path& folder);
// Lets the clock move on past the time stamps just written (their ticks are a few milliseconds long), so that
// a file made next cannot have the creation time of one deleted just before.
void NextTick();

// Which file stands at `path` now, as a click on it would find it; an identity no file has when it cannot be
// inspected.
model::FileIdentity IdentityOf(const fs::path& path);

// Every call goes through these, so each one is checked for leaving nothing open, on success and on failure
// alike. A write without an identity goes into the file that stands at the path now, as a SEND straight after
// a click on it would.
model::InspectResult Inspect(const fs::path& path);
model::WriteResult Write(const fs::path& path, std::int32_t distance);
model::WriteResult Write(const fs::path& path, const model::FileIdentity& inspected, std::int32_t distance);

// A fresh folder per test, removed afterwards.
class ModelFileTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path Path(const char* name) const { return folder_ / name; }

    // A sample file with the given marker and Distance fields, as far as `length` reaches into them.
    fs::path Sample(const char* name, const Field& marker, const Field& distance, std::int64_t length);

    fs::path folder_;
};

// --- Writing only into the model inspected: a file that lost the kind marker since its inspection is not
// written, and neither is another file put at its path, whatever it holds. The rows are in the files of the
// systems that can make them. -----------------------------------------------------------------------------

struct NotAModelCase
{
    const char* name;
    std::function<void(const fs::path& path, const fs::path& folder)> put; // puts these bytes or this file at `path`
};

void PrintTo(const NotAModelCase& row, std::ostream* out);

// The inspected file itself is rewritten by `put`, in place.
class NotAModelTest : public ModelFileTest, public testing::WithParamInterface<NotAModelCase>
{
};

// The inspected file is moved aside, and `put` puts another at its path.
class SwappedFileTest : public ModelFileTest, public testing::WithParamInterface<NotAModelCase>
{
};

// --- Files that cannot be used: each is reported, and nothing on disk changes ------------------------------

class UnusableFileTest;

struct UnusableCase
{
    const char* name;
    FileFailure failure;
    // Makes what stands at the path in the test's folder and sets the path both calls are given.
    std::function<void(UnusableFileTest& test)> make;
    // Checks what must still be as it was after both calls; empty when the case leaves nothing to check.
    std::function<void(UnusableFileTest& test)> unchanged;
};

void PrintTo(const UnusableCase& row, std::ostream* out);

class UnusableFileTest : public ModelFileTest, public testing::WithParamInterface<UnusableCase>
{
public:
    using ModelFileTest::Path;
    using ModelFileTest::Sample;
    const fs::path& folder() const { return folder_; }

    fs::path path;                 // what both calls are given
    Bytes before;                  // the bytes of a file next to it that the calls must leave as they are
    std::function<void()> release; // lets go of what the case holds open (a socket), when it holds anything

protected:
    void TearDown() override;
};

// Names each instance of a table after its row.
template <class Row> std::string CaseName(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

} // namespace modeltest
