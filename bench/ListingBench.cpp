// How fast the folder and file lists fill, next to the floor of reading the same folder with readdir and
// the same filter and sorting the names, and how fast the window starts next to a bare window of ten stock
// widgets. Everything runs side by side in one run on the same freshly made folders; the ratios are printed
// at the end.
#include "DirList.h"
#include "Drives.h"
#include "FileList.h"
#include "MainWindow.h"
#include "OpenFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LargeFolderEntries = 100'000;
constexpr int LargeFolderMatches = 10'000;
constexpr int Subfolders = 10'000;

struct Fixture
{
    QTemporaryDir root;
    std::string files;      // 100,000 files of which 10,000 are "*.mdl"
    std::string subfolders; // 10,000 folders
    std::string empty;      // nothing at all
};

Fixture* fixture = nullptr;

void MakeFixture()
{
    fixture = new Fixture;
    const std::string root = QFile::encodeName(fixture->root.path()).toStdString();
    fixture->files = root + "/files";
    fixture->subfolders = root + "/folders";
    fixture->empty = root + "/empty";
    for (const std::string& folder : {fixture->files, fixture->subfolders, fixture->empty})
        mkdir(folder.c_str(), 0755);
    char name[64];
    for (int i = 0; i < LargeFolderEntries; ++i) {
        // Every tenth entry matches, in mixed case; the rest are near misses and other files.
        if (i % 10 == 0)
            std::snprintf(name, sizeof name, "/%s%06d.%s", i % 20 == 0 ? "Model" : "part", i,
                          i % 30 == 0 ? "MDL" : "mdl");
        else
            std::snprintf(name, sizeof name, "/other%06d.%s", i, i % 3 == 0 ? "mdl.bak" : "txt");
        const int fd = open((fixture->files + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            close(fd);
    }
    for (int i = 0; i < Subfolders; ++i) {
        std::snprintf(name, sizeof name, "/folder%05d", i);
        mkdir((fixture->subfolders + name).c_str(), 0755);
    }
}

bool IsFolder(int dirFd, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return entry->d_type == DT_DIR;
    struct stat status;
    return fstatat(dirFd, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegular(int dirFd, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return entry->d_type == DT_REG;
    struct stat status;
    return fstatat(dirFd, entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

bool EndsInMdl(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".mdl") == 0;
}

// The floor: one readdir pass with the lists' filter, keeping the names, then one std::sort of them, since
// both lists show their names in order.
std::vector<std::string> ReadRaw(const std::string& folder, bool folders)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (folders ? IsFolder(dirfd(dir), entry) : EndsInMdl(entry->d_name) && IsRegular(dirfd(dir), entry))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void Floor_Files(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(fixture->files, false));
}

void Floor_Subfolders(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(fixture->subfolders, true));
}

void File1_SetPath(benchmark::State& state)
{
    // Over a folder of its own, as the window makes the list over its own: the folder read, then shown.
    OpenFolder open;
    open.openCurrent();
    FileList list(nullptr, open);
    list.resize(185, 42);
    list.show();
    const QByteArray folder = QByteArray::fromStdString(fixture->files);
    const QByteArray other = QByteArray::fromStdString(fixture->empty);
    for (auto _ : state) {
        open.open(fixture->files);
        list.setPath(folder);
        list.viewport()->repaint(); // lays out and draws the rows as on screen
        state.PauseTiming();
        open.open(fixture->empty);
        list.setPath(other);
        state.ResumeTiming();
    }
    if (list.count() != 0 || ReadRaw(fixture->files, false).size() != LargeFolderMatches)
        state.SkipWithError("wrong count");
}

void Dir1_SetPath(benchmark::State& state)
{
    // Over a folder and drives of its own, as the window makes the list over its own.
    OpenFolder open;
    open.openCurrent();
    const std::vector<fs::Drive> drives = fs::ReadDrives();
    DirList list(nullptr, open, drives);
    list.resize(185, 160);
    list.show();
    const QByteArray folder = QByteArray::fromStdString(fixture->subfolders);
    const QByteArray other = QByteArray::fromStdString(fixture->empty);
    for (auto _ : state) {
        list.setPath(folder);
        list.viewport()->repaint();
        state.PauseTiming();
        list.setPath(other);
        state.ResumeTiming();
    }
}

void QDir_Files(benchmark::State& state)
{
    const QDir dir(QFile::decodeName(fixture->files.c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(dir.entryList({"*.mdl"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void QDir_Subfolders(benchmark::State& state)
{
    const QDir dir(QFile::decodeName(fixture->subfolders.c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void StdFilesystem_Files(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fixture->files)) {
            const std::string name = entry.path().filename().string();
            if (name[0] != '.' && EndsInMdl(name.c_str()) && entry.is_regular_file())
                names.push_back(name);
        }
        benchmark::DoNotOptimize(names);
    }
}

// A window of ten stock widgets, shown, as the yardstick for starting up; `fill` lists the current folder
// into its lists with QDir the way a plain implementation would.
// The stock widgets sit where the window's controls do, at 96 dpi, so both draw the same area.
std::unique_ptr<QWidget> BareWindow(bool fill)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(289, 308);
    const auto place = [](QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(x, y, width, height);
        return widget;
    };
    place(new QPushButton("SEND", window.get()), 208, 104, 73, 33);
    place(new QLineEdit(window.get()), 208, 176, 73, 37);
    auto* drives = static_cast<QComboBox*>(place(new QComboBox(window.get()), 8, 56, 185, 19));
    auto* folders = static_cast<QListWidget*>(place(new QListWidget(window.get()), 8, 88, 185, 160));
    auto* files = static_cast<QListWidget*>(place(new QListWidget(window.get()), 8, 256, 185, 42));
    place(new QPushButton("EXIT", window.get()), 208, 56, 73, 33);
    place(new QLabel("Highlight MDL file, enter new   Distance value, click SEND. ", window.get()), 40, 8, 201, 33);
    place(new QLabel("New:", window.get()), 224, 152, 41, 17);
    place(new QLabel("Current:", window.get()), 208, 224, 65, 17);
    place(new QLabel(window.get()), 208, 248, 73, 49);
    if (fill) {
        drives->addItem("/");
        const QDir here = QDir::current();
        folders->addItems(here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
        files->addItems(here.entryList({"*.mdl"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
    window->show();
    QCoreApplication::processEvents();
    return window;
}

std::unique_ptr<QWidget> Window()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

std::unique_ptr<QWidget> BareWindowEmpty()
{
    return BareWindow(false);
}

std::unique_ptr<QWidget> BareWindowFilled()
{
    return BareWindow(true);
}

// Start-up ends when the window is up with its lists filled; tearing it down again is not counted.
void StartIn(benchmark::State& state, const std::string& folder, std::unique_ptr<QWidget> (*start)())
{
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot enter the folder");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QWidget> window = start();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (chdir(previous) != 0)
        std::perror("chdir");
}

void Startup_Window_EmptyFolder(benchmark::State& state)
{
    StartIn(state, fixture->empty, Window);
}
void Startup_BareWindow_EmptyFolder(benchmark::State& state)
{
    StartIn(state, fixture->empty, BareWindowEmpty);
}
void Startup_Window_LargeFolder(benchmark::State& state)
{
    StartIn(state, fixture->files, Window);
}
void Startup_BareWindowQDir_LargeFolder(benchmark::State& state)
{
    StartIn(state, fixture->files, BareWindowFilled);
}

// The window's resident memory in MiB, from the kernel's count of its pages.
double ResidentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window open in the large folder: the fixture's, or the one VESPRAN_BENCH_LARGE_FOLDER names (a folder of a
// million entries, say, made with the start-up measurements' make-folder.sh). The process's current folder is
// put back as it was at the end.
class WindowInLargeFolder
{
public:
    WindowInLargeFolder()
    {
        const QByteArray given = qgetenv("VESPRAN_BENCH_LARGE_FOLDER");
        folder = given.isEmpty() ? fixture->files : given.toStdString();
        entered = getcwd(previous_, sizeof previous_) != nullptr && chdir(folder.c_str()) == 0;
        if (!entered)
            return;
        window = std::make_unique<MainWindow>();
        window->show();
        QCoreApplication::processEvents();
        file1 = window->findChild<FileList*>(QStringLiteral("File1"));
    }
    ~WindowInLargeFolder()
    {
        window.reset();
        if (entered && chdir(previous_) != 0)
            std::perror("chdir");
    }
    WindowInLargeFolder(const WindowInLargeFolder&) = delete;
    WindowInLargeFolder& operator=(const WindowInLargeFolder&) = delete;

    std::string folder;
    bool entered = false;
    std::unique_ptr<MainWindow> window;
    FileList* file1 = nullptr;

private:
    char previous_[4096];
};

// Another program makes a model in the large folder the window shows and removes it again: from each change
// to File1 showing it, once each way.
void Window_FollowsAChange_LargeFolder(benchmark::State& state)
{
    const WindowInLargeFolder large;
    if (!large.entered) {
        state.SkipWithError("cannot enter the folder");
        return;
    }
    FileList* file1 = large.file1;
    const std::string made = large.folder + "/zz-made-while-open.mdl";
    const int shown = file1->count();
    // Where no watch can be had the change never shows: the run ends rather than waiting for good, woken
    // by a timer's tick at the latest.
    QTimer tick;
    tick.start(100);
    const auto waitFor = [file1](int count) {
        const QDeadlineTimer deadline(5000);
        while (file1->count() != count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return file1->count() == count;
    };
    for (auto _ : state) {
        const int fd = open(made.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            close(fd);
        const bool came = waitFor(shown + 1);
        unlink(made.c_str());
        if (!came || !waitFor(shown)) {
            state.SkipWithError("the change did not reach File1");
            break;
        }
    }
    state.counters["rows"] = shown;
    state.counters["rss_MiB"] = ResidentMiB();
}

// Another program moves the large folder the window shows away and back, which the watch loses count of: from
// the move to both lists read again and swapped in. The read runs on a thread of its own; a timer ticking
// every millisecond on the window's thread measures the longest the window went without answering meanwhile.
void Window_ReadsAgainWhenTheWatchLosesCount_LargeFolder(benchmark::State& state)
{
    const WindowInLargeFolder large;
    if (!large.entered) {
        state.SkipWithError("cannot enter the folder");
        return;
    }
    FileList* file1 = large.file1;
    const std::string& folder = large.folder;
    const std::string away = folder + ".away";
    bool readAgain = false;
    QObject::connect(file1->model(), &QAbstractItemModel::modelReset, [&readAgain] { readAgain = true; });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    for (auto _ : state) {
        readAgain = false;
        if (std::rename(folder.c_str(), away.c_str()) != 0 || std::rename(away.c_str(), folder.c_str()) != 0) {
            state.SkipWithError("cannot move the folder");
            break;
        }
        sinceTick.start();
        tick.start(1);
        const QDeadlineTimer deadline(30000);
        while (!readAgain && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick.stop();
        if (!readAgain) {
            state.SkipWithError("the folder was not read again");
            break;
        }
    }
    state.counters["rows"] = file1->count();
    state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
}

// Keeps each run's real time per iteration for the summary.
class Recorder : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Prints what / over, and with a goal (atMost > 0) whether the ratio is within it; without one the ratio is
// there for comparison only.
void Ratio(const Recorder& recorder, const char* what, const char* over, double atMost = 0)
{
    const auto a = recorder.times.find(what);
    const auto b = recorder.times.find(over);
    if (a == recorder.times.end() || b == recorder.times.end() || b->second <= 0)
        return;
    const double ratio = a->second / b->second;
    std::printf("  %-36s / %-36s = %5.2f%s\n", what, over, ratio, atMost > 0 ? "" : "   (for comparison)");
    // With a goal, the line bench/check-goals reads, as every benchmark prints it.
    if (atMost > 0)
        std::printf("goal %-6s %7.2fx  at most %5.2fx  %s / %s\n", ratio <= atMost ? "met" : "MISSED", ratio, atMost,
                    what, over);
}

} // namespace

BENCHMARK(Floor_Files)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(File1_SetPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QDir_Files)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StdFilesystem_Files)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor_Subfolders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Dir1_SetPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QDir_Subfolders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Startup_Window_EmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Startup_BareWindow_EmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Startup_Window_LargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Startup_BareWindowQDir_LargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_FollowsAChange_LargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Window_ReadsAgainWhenTheWatchLosesCount_LargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The widgets are measured headless unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    MakeFixture();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    std::printf("\nRatios of real time:\n");
    Ratio(recorder, "File1_SetPath", "Floor_Files", 2);
    Ratio(recorder, "QDir_Files", "Floor_Files");
    Ratio(recorder, "StdFilesystem_Files", "Floor_Files");
    Ratio(recorder, "Dir1_SetPath", "Floor_Subfolders", 2);
    Ratio(recorder, "QDir_Subfolders", "Floor_Subfolders");
    // "About as fast as the bare window" is judged as the whole program's start-up is: at most 1.1 times.
    Ratio(recorder, "Startup_Window_EmptyFolder", "Startup_BareWindow_EmptyFolder", 1.1);
    Ratio(recorder, "Startup_Window_LargeFolder", "Startup_BareWindowQDir_LargeFolder", 0.5);
    delete fixture;
    benchmark::Shutdown();
    return 0;
}
