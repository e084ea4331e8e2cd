// The sample set as the program sees it: each file that WriteSampleSet writes, read back through
// InspectModel, holds exactly what its SampleModel entry claims, so the samples a newcomer tries and the
// fixtures the tests build cannot drift apart from the model library.
#include "ModelFile.h"
#include "ModelRecord.h"
#include "SampleModels.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace samples {

// Test names and failure messages show the sample by name instead of as raw bytes.
void PrintTo(const SampleModel& sample, std::ostream* out)
{
    *out << sample.name;
}

} // namespace samples

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SampleFolder
{
public:
    SampleFolder()
    {
        // A name no other test has taken: create_directory makes a folder only where there was none.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("vespran-samples-" + std::to_string(random()));
            if (fs::create_directory(candidate))
                path_ = candidate;
        }
        if (path_.empty())
            throw std::runtime_error("cannot make a temporary folder");
    }
    ~SampleFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the file of `sample` holds in a field at `offset`: the claimed value when the file reaches past the
// field, 0 when the file ends at or before it. No sample ends inside a field (checked below).
std::int32_t ClaimedField(const samples::SampleModel& sample, std::int64_t offset, std::int32_t value)
{
    return sample.length >= offset + 4 ? value : 0;
}

model::ModelRecord ClaimedRecord(const samples::SampleModel& sample)
{
    return {ClaimedField(sample, model::MarkerOffset, sample.marker),
            ClaimedField(sample, model::DistanceOffset, sample.distance)};
}

bool HoldsRecord(const samples::SampleModel& sample)
{
    return sample.length >= model::RecordEnd;
}

std::string PrintName(const testing::TestParamInfo<samples::SampleModel>& info)
{
    std::string name;
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class WrittenSample : public testing::TestWithParam<samples::SampleModel>
{
protected:
    void SetUp() override { samples::WriteSampleSet(folder.path()); }
    SampleFolder folder;
};

TEST_P(WrittenSample, InspectsAsClaimed)
{
    const auto& sample = GetParam();
    const auto result = model::InspectModel((folder.path() / sample.name).string());
    ASSERT_TRUE(std::holds_alternative<model::InspectedModel>(result)) << "inspection failed";
    const auto& record = std::get<model::InspectedModel>(result).record;
    const auto claimed = ClaimedRecord(sample);
    EXPECT_EQ(record.Marker, claimed.Marker);
    EXPECT_EQ(record.Distance, claimed.Distance);
    EXPECT_EQ(model::IsAccepted(record), HoldsRecord(sample) && sample.marker == model::TavoMarker);
}

TEST_P(WrittenSample, BytesOnDiskAreTheSampleBytes)
{
    const auto& sample = GetParam();
    const auto path = folder.path() / sample.name;
    ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(path)), sample.length);
    EXPECT_EQ(FileBytes(path), samples::SampleBytes(sample.marker, sample.distance, sample.length));
}

TEST_P(WrittenSample, NoSampleEndsInsideAField)
{
    // ClaimedField assumes this: what a field that the file cuts short reads as is the model library's choice.
    const auto& sample = GetParam();
    for (const auto offset : {model::MarkerOffset, model::DistanceOffset})
        EXPECT_FALSE(sample.length > offset && sample.length < offset + 4) << "field at " << offset;
}

INSTANTIATE_TEST_SUITE_P(SampleSet, WrittenSample, testing::ValuesIn(samples::SampleSet()), PrintName);

// The kinds of file the sample set promises to whoever tries the program, judged by what inspection gives.
TEST(SampleSet, OffersEveryKindOfFile)
{
    SampleFolder folder;
    samples::WriteSampleSet(folder.path());
    std::set<std::int32_t> acceptedDistances;
    bool negative = false, notAModel = false, tooShort = false, upperCase = false;
    for (const auto& sample : samples::SampleSet()) {
        const auto result = model::InspectModel((folder.path() / sample.name).string());
        ASSERT_TRUE(std::holds_alternative<model::InspectedModel>(result)) << sample.name;
        const auto& record = std::get<model::InspectedModel>(result).record;
        if (model::IsAccepted(record)) {
            acceptedDistances.insert(record.Distance);
            negative = negative || record.Distance < 0;
        } else if (HoldsRecord(sample)) {
            notAModel = true;
        } else {
            // Short, and claiming the marker: only the missing bytes can make it rejected.
            tooShort = tooShort || sample.marker == model::TavoMarker;
        }
        const std::string extension = fs::path(sample.name).extension().string();
        upperCase = upperCase || (model::IsAccepted(record) && extension == ".MDL");
    }
    EXPECT_GE(acceptedDistances.size(), 3u) << "accepted models with different Distances";
    EXPECT_TRUE(negative) << "an accepted model with a negative Distance";
    EXPECT_TRUE(notAModel) << "a full-length file that is not a TAVO model";
    EXPECT_TRUE(tooShort) << "a file with the marker that is too short to hold the record";
    EXPECT_TRUE(upperCase) << "an accepted model named in upper case";
}

TEST(SampleSet, WritesOnlyItsOwnFilesAndRestoresEditedOnes)
{
    SampleFolder folder;
    samples::WriteSampleSet(folder.path());
    const auto& first = samples::SampleSet().front();
    const auto edited = folder.path() / first.name;
    const auto inspected = model::InspectModel(edited.string());
    ASSERT_TRUE(std::holds_alternative<model::InspectedModel>(inspected));
    ASSERT_TRUE(
        model::WriteDistance(edited.string(), std::get<model::InspectedModel>(inspected).file, first.distance + 1)
            .Succeeded());

    samples::WriteSampleSet(folder.path());

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    std::set<std::string> claimed;
    for (const auto& sample : samples::SampleSet())
        claimed.insert(sample.name);
    EXPECT_EQ(names, claimed);
    EXPECT_EQ(FileBytes(edited), samples::SampleBytes(first.marker, first.distance, first.length));
}

TEST(SampleSet, CreatesAMissingFolder)
{
    SampleFolder folder;
    const auto nested = folder.path() / "a" / "b";
    samples::WriteSampleSet(nested);
    for (const auto& sample : samples::SampleSet())
        EXPECT_TRUE(fs::is_regular_file(nested / sample.name)) << sample.name;
}

} // namespace
