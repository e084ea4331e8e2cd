// model_bench: measures the model operations against their floors in one run and prints each ratio.
//   InspectModel  against open + two pread + close of the same file, both read-only;
//   WriteDistance against open + pwrite + fdatasync + close: its extra reads (the marker and the old bytes,
//                 and the marker and the length again after the write) beside the flush that every write
//                 waits for;
//   ParseDistance against std::from_chars of the same text into a double (and, for reference, into an int).
// Each figure is the median of several repetitions, which keeps a stray slow system call out of the ratio.
#include "DistanceText.h"
#include "ModelFile.h"
#include "ModelRecord.h"
#include "SampleModels.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> TypicalTexts = {"5000", "-7", "1E3", "2.5", " 12", "2147483647"};

void InspectModelOnce(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        auto result = model::InspectModel(path);
        benchmark::DoNotOptimize(result);
    }
}

void RawReadFloor(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        unsigned char marker[4];
        unsigned char distance[4];
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, marker, 4, model::MarkerOffset) != 4 ||
            ::pread(fd, distance, 4, model::DistanceOffset) != 4) {
            state.SkipWithError("cannot read the sample file");
            break;
        }
        ::close(fd);
        benchmark::DoNotOptimize(marker);
        benchmark::DoNotOptimize(distance);
    }
}

void WriteDistanceOnce(benchmark::State& state, const std::string& path)
{
    const auto inspected = model::InspectModel(path);
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    if (found == nullptr) {
        state.SkipWithError("cannot read the sample file");
        return;
    }
    for (auto _ : state) {
        if (!model::WriteDistance(path, found->file, 5000).Succeeded()) {
            state.SkipWithError("cannot write the sample file");
            break;
        }
    }
}

void RawWriteFloor(benchmark::State& state, const std::string& path)
{
    const unsigned char distance[4] = {0x88, 0x13, 0x00, 0x00};
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::pwrite(fd, distance, 4, model::DistanceOffset) != 4 || ::fdatasync(fd) != 0) {
            state.SkipWithError("cannot write the sample file");
            break;
        }
        ::close(fd);
    }
}

void ParseDistanceOnce(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string_view input = text;
        benchmark::DoNotOptimize(input);
        auto distance = model::ParseDistance(input);
        benchmark::DoNotOptimize(distance);
    }
}

template <class Number> void FromCharsOnce(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string_view input = text;
        benchmark::DoNotOptimize(input);
        Number number{};
        auto result = std::from_chars(input.data(), input.data() + input.size(), number);
        benchmark::DoNotOptimize(number);
        benchmark::DoNotOptimize(result);
    }
}

// Passes everything on to the console and keeps each benchmark's median time for the ratios.
class MedianKeeper : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

void PrintRatio(const MedianKeeper& keeper, const std::string& label, const std::string& measured,
                const std::string& floor, double target)
{
    const auto a = keeper.medians.find(measured);
    const auto b = keeper.medians.find(floor);
    if (a == keeper.medians.end() || b == keeper.medians.end() || b->second <= 0)
        return;
    const double ratio = a->second / b->second;
    std::printf("  %-46s %8.1f ns / %8.1f ns = %5.2fx\n", label.c_str(), a->second, b->second, ratio);
    // With a goal, the line bench/check-goals reads, as every benchmark prints it.
    if (target > 0)
        std::printf("goal %-6s %7.2fx  at most %5.2fx  %s\n", ratio <= target ? "met" : "MISSED", ratio, target,
                    label.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = (fs::temp_directory_path() / "vespran-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("model_bench: cannot make a temporary folder");
        return 1;
    }
    const std::string path = (fs::path(folder) / "bridge.mdl").string();
    samples::WriteSampleModel(path, model::TavoMarker, 5000, 8192);
    const std::string longText = std::string(99990, '0') + "1234567890";

    const auto add = [](const std::string& name, auto function, const std::string& argument) {
        benchmark::RegisterBenchmark(name.c_str(), function, argument)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kNanosecond);
    };
    add("InspectModel", InspectModelOnce, path);
    add("open+pread+pread+close", RawReadFloor, path);
    add("WriteDistance", WriteDistanceOnce, path);
    add("open+pwrite+fdatasync+close", RawWriteFloor, path);
    for (const auto& text : TypicalTexts) {
        add("ParseDistance/" + Quoted(text), ParseDistanceOnce, text);
        add("from_chars<double>/" + Quoted(text), FromCharsOnce<double>, text);
        add("from_chars<int>/" + Quoted(text), FromCharsOnce<int>, text);
    }
    add("ParseDistance/100000 characters", ParseDistanceOnce, longText);
    add("from_chars<double>/100000 characters", FromCharsOnce<double>, longText);

    // Interleaving the repetitions of all benchmarks at random spreads a busy spell of the machine over both
    // sides of each ratio instead of one. Flags given on the command line come later and win.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MedianKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    fs::remove_all(folder);

    std::printf("\nRatios (medians):\n");
    PrintRatio(keeper, "InspectModel / its floor", "InspectModel", "open+pread+pread+close", 1.3);
    PrintRatio(keeper, "WriteDistance / its floor", "WriteDistance", "open+pwrite+fdatasync+close", 0);
    for (const auto& text : TypicalTexts) {
        PrintRatio(keeper, "ParseDistance / from_chars<double> " + Quoted(text), "ParseDistance/" + Quoted(text),
                   "from_chars<double>/" + Quoted(text), 2.0);
    }
    for (const auto& text : TypicalTexts) {
        PrintRatio(keeper, "ParseDistance / from_chars<int> " + Quoted(text), "ParseDistance/" + Quoted(text),
                   "from_chars<int>/" + Quoted(text), 0);
    }
    PrintRatio(keeper, "ParseDistance / from_chars<double> 100,000 characters", "ParseDistance/100000 characters",
               "from_chars<double>/100000 characters", 2.0);
    const auto longRun = keeper.medians.find("ParseDistance/100000 characters");
    if (longRun != keeper.medians.end())
        std::printf("  ParseDistance of 100,000 characters: %.1f us\n", longRun->second / 1000.0);
    return 0;
}
