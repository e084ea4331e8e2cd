// The file-system layer alone, without a window: a large folder read and sorted as the lists show it, next to
// the floor of a bare readdir pass and a plain sort; the caseless sort on ASCII names and on names beyond
// ASCII; and rows found and inserted or erased one at a time as a watch reports a burst of changes.
#include "Folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int LargeFolderEntries = 100'000; // of which every tenth is a model file
constexpr int ListNames = 100'000;
constexpr int Burst = 10'000;

// The names of a large folder: mixed case, numbered out of order, and with `beyond` a letter beyond ASCII in
// each, in either case.
std::vector<std::string> Names(int count, bool beyond)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    std::mt19937 random(1);
    char name[64];
    for (int i = 0; i < count; ++i) {
        const unsigned n = random() % 1'000'000;
        const char* letter = !beyond ? "" : (i % 2 != 0 ? "\xc3\x84" : "\xc3\xa4");
        std::snprintf(name, sizeof name, "%s%s%06u.mdl", i % 3 == 0 ? "Part" : "part", letter, n);
        names.emplace_back(name);
    }
    return names;
}

struct LargeFolder
{
    LargeFolder()
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("vespran-fs-bench-" + std::to_string(random()));
        std::filesystem::create_directory(path);
        char name[64];
        for (int i = 0; i < LargeFolderEntries; ++i) {
            std::snprintf(name, sizeof name, i % 10 == 0 ? "Model%06d.MDL" : "other%06d.txt", i);
            std::ofstream(path / name).put('x');
        }
    }
    ~LargeFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const LargeFolder& Folder()
{
    static const LargeFolder folder;
    return folder;
}

// The floor: the model files' names of one readdir pass as strings of their own, in plain byte order.
void Floor_ReadAndSort(benchmark::State& state)
{
    const std::string path = Folder().path.string();
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = opendir(path.c_str());
        while (const dirent* entry = readdir(dir)) {
            const std::size_t length = std::strlen(entry->d_name);
            if (entry->d_type == DT_REG && length >= 4 && strcasecmp(entry->d_name + length - 4, ".mdl") == 0)
                names.emplace_back(entry->d_name, length);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names);
    }
}

void ReadFolder_Sorted(benchmark::State& state)
{
    const std::string path = Folder().path.string();
    for (auto _ : state) {
        std::optional<fs::FolderEntries> entries = fs::ReadFolder(path);
        entries->folders.sortCaseless();
        entries->files.sortCaseless();
        benchmark::DoNotOptimize(entries);
    }
}

void SortCaseless(benchmark::State& state)
{
    const std::vector<std::string> names = Names(ListNames, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        fs::NameList list;
        for (const std::string& name : names)
            list.append(name);
        state.ResumeTiming();
        list.sortCaseless();
        benchmark::DoNotOptimize(list);
    }
}

// A burst of names inserted at their rows, then erased, in a list of many others.
void InsertThenEraseRows(benchmark::State& state)
{
    const std::vector<std::string> names = Names(ListNames, false);
    std::vector<std::string> burst = Names(Burst, true);
    fs::NameList list;
    for (const std::string& name : names)
        list.append(name);
    list.sortCaseless();
    for (auto _ : state) {
        for (const std::string& name : burst)
            list.insert(list.find(name).row, name);
        for (const std::string& name : burst)
            list.erase(list.find(name).row);
    }
    state.SetItemsProcessed(state.iterations() * 2 * Burst);
}

} // namespace

BENCHMARK(Floor_ReadAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFolder_Sorted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortCaseless)->Arg(0)->Arg(1)->ArgName("beyondAscii")->Unit(benchmark::kMillisecond);
BENCHMARK(InsertThenEraseRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
