// The window's behaviour against the editor both windows drive: every event's effect on ModelPath,
// ModelAccepted and NewDistance, on what Label4 and the New box show, and on the model files' bytes on disk.
// The behaviour table's rows are written once (BehaviourTable.h), and both windows' suites drive them through
// their real controls too.
#include "ModelEditor.h"
#include "BehaviourTable.h"
#include "SampleModels.h"

#ifdef _WIN32
#include "CreationTime.h"
#include "WidePath.h"

#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using editing::ModelEditor;
using editing::Shown;
using Distance = std::optional<std::int32_t>;
using Bytes = std::vector<std::uint8_t>;

// These cases check what each event decides, as if every call were made in place: on a busy machine (under
// Wine, many tests at once) a call may outlast the window's answer wait, which the waiting editor's own tests
// cover, so here the editor waits as long as a call on a working disk can take.
constexpr std::chrono::milliseconds DecidedInPlace{60'000};

// A path as the editor takes it from the file list: the bytes of the name on Linux, its WTF-8 on Windows.
std::string PathText(const fs::path& path)
{
#ifdef _WIN32
    return ::fs::PathFromWide(path.wstring());
#else
    return path.string();
#endif
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of models, removed with them afterwards: a.mdl (5000), b.mdl (-3), r.mdl (marker 7).
class Folder
{
public:
    Folder()
    {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("vespran-editing-" + std::to_string(random()));
        fs::create_directories(path_);
        model("a.mdl", 12, 5000);
        model("b.mdl", 12, -3);
        model("r.mdl", 7, 9);
    }
    ~Folder()
    {
        std::error_code ignored;
#ifdef _WIN32
        // A read-only file cannot be removed.
        for (const auto& entry : fs::directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path at(const char* name) const
    {
        return path_ / name;
    }
    std::string text() const
    {
        return PathText(path_);
    }
    std::string text(const char* name) const
    {
        return PathText(at(name));
    }
    void model(const char* name, std::int32_t marker, std::int32_t distance) const
    {
        samples::WriteSampleModel(at(name), marker, distance, 8192);
    }
    // Every file's bytes, by name; what is not a regular file by its kind (a FIFO is never opened).
    std::vector<std::pair<std::string, Bytes>> bytes() const
    {
        std::vector<std::pair<std::string, Bytes>> all;
        for (const auto& entry : fs::directory_iterator(path_)) {
            const fs::file_type type = entry.symlink_status().type();
            Bytes kind{static_cast<std::uint8_t>(type)};
            if (type == fs::file_type::symlink) {
                const std::string target = fs::read_symlink(entry.path()).string();
                kind.insert(kind.end(), target.begin(), target.end());
            }
            all.emplace_back(entry.path().filename().string(),
                             type == fs::file_type::regular ? ReadAll(entry.path()) : kind);
        }
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    fs::path path_;
};

Shown Showing(const char* label4, bool enabled, bool emptied = false)
{
    return Shown{label4, enabled, emptied};
}

void PrintShown(const Shown& shown, std::ostream* out)
{
    *out << "Label4 \"" << shown.label4 << "\", New box " << (shown.text1Enabled ? "enabled" : "disabled")
         << (shown.text1Emptied ? ", emptied" : "");
}

} // namespace

namespace editing {
void PrintTo(const Shown& shown, std::ostream* out)
{
    PrintShown(shown, out);
}
} // namespace editing

namespace {

// --- The behaviour table: one row per event (BehaviourTable.h) ----------------------------------------------

using behaviour::Event;
using behaviour::Prior;
using behaviour::Row;

class EachEvent : public testing::TestWithParam<Row>
{
};

// Each row starts from an accepted or a rejected file with "77" typed, takes one event and compares every
// value, what is shown and the disk.
TEST_P(EachEvent, HasItsEffect)
{
    const Row& row = GetParam();
    Folder folder;
    folder.model("gone.mdl", 12, 3);
    ModelEditor editor{nullptr, DecidedInPlace};
    ASSERT_EQ(editor.File1_Click(folder.text(), "a.mdl"), Showing("5000", true));
    editor.Text1_Change("77");
    if (row.prior == Prior::Rejected) {
        ASSERT_EQ(editor.File1_Click(folder.text(), "r.mdl"), Showing("Not TAVO", false));
    }
    fs::remove(folder.at("gone.mdl"));
    const auto before = folder.bytes();

    std::optional<Shown> shown;
    switch (row.event) {
    case Event::ClickAccepted:
        shown = editor.File1_Click(folder.text(), "b.mdl");
        break;
    case Event::ClickRejected:
        shown = editor.File1_Click(folder.text(), "r.mdl");
        break;
    case Event::ClickUnreadable:
        shown = editor.File1_Click(folder.text(), "gone.mdl");
        break;
    case Event::TypeDigit:
        editor.Text1_Change("771");
        break;
    case Event::Send:
        shown = editor.Command2_Click();
        break;
    case Event::FocusToDrive1:
        shown = editor.Drive1_GotFocus();
        break;
    case Event::FocusToDir1:
        shown = editor.Dir1_GotFocus();
        break;
    case Event::DriveNotReady:
        shown = editor.Drive1_NotReady();
        break;
    case Event::SelectionGone:
        shown = editor.File1_SelectionGone();
        break;
    case Event::ChangeDrive1:
    case Event::ChangeDir1:
        FAIL() << "the editor takes no Change of a list";
    }
    const Shown expected{row.label4, row.text1Enabled, *row.text1 == '\0'};
    if (shown) {
        EXPECT_EQ(*shown, expected);
        if (shown->text1Emptied) {
            // The editor's NewDistance follows the New box's Change alone, which the window's box raises as it
            // is emptied.
            EXPECT_EQ(editor.newDistance(), Distance(77));
            editor.Text1_Change("");
        }
    }

    EXPECT_EQ(editor.modelPath(), folder.text(row.path));
    EXPECT_EQ(editor.modelAccepted(), row.accepted);
    EXPECT_EQ(editor.newDistance(), row.newDistance);
    EXPECT_EQ(editor.shown(), expected);
    auto written = before;
    if (row.aWritten)
        for (auto& [name, bytes] : written)
            if (name == "a.mdl")
                bytes = samples::SampleBytes(12, 77, 8192);
    EXPECT_EQ(folder.bytes(), written);
}

// Every row but those of the lists' Change, which reach nothing of the editor.
std::vector<Row> RowsOfTheEditor()
{
    std::vector<Row> rows;
    for (const Row& row : behaviour::Rows)
        if (behaviour::TakenByTheEditor(row.event))
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, EachEvent, testing::ValuesIn(RowsOfTheEditor()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// --- Sequences of events ---------------------------------------------------------------------------------

TEST(Editor, AtStartNothingIsShownAndSendWritesNothing)
{
    Folder folder;
    const auto before = folder.bytes();
    ModelEditor editor{nullptr, DecidedInPlace};
    EXPECT_EQ(editor.shown(), Showing("", false));
    EXPECT_EQ(editor.modelPath(), "");
    EXPECT_FALSE(editor.modelAccepted());
    EXPECT_EQ(editor.newDistance(), Distance(0));

    EXPECT_EQ(editor.Command2_Click(), Showing("Not sent", false));
    EXPECT_EQ(folder.bytes(), before);
}

// SEND empties the New box, whose Change then sets NewDistance to 0: a second SEND writes 0.
TEST(Editor, TwoSendsWriteTheValueThenZero)
{
    Folder folder;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    editor.Text1_Change("-250");
    ASSERT_EQ(editor.Command2_Click(), Showing("-250", true, true));
    EXPECT_EQ(ReadAll(folder.at("a.mdl")), samples::SampleBytes(12, -250, 8192));
    editor.Text1_Change("");

    EXPECT_EQ(editor.Command2_Click(), Showing(" 0", true, true));
    EXPECT_EQ(ReadAll(folder.at("a.mdl")), samples::SampleBytes(12, 0, 8192));
    // Inspected again, the value shows in the plain form.
    EXPECT_EQ(editor.File1_Click(folder.text(), "a.mdl"), Showing("0", true));
}

TEST(Editor, FocusAwayThenSendStillWritesTheAcceptedFile)
{
    Folder folder;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    editor.Text1_Change("8");
    ASSERT_EQ(editor.Dir1_GotFocus(), Showing("", false));

    EXPECT_EQ(editor.Command2_Click(), Showing(" 8", false, true));
    EXPECT_EQ(ReadAll(folder.at("a.mdl")), samples::SampleBytes(12, 8, 8192));
}

// A value typed while one file is shown goes into the file accepted last; a rejected file in between stops
// SEND until an accepted one is clicked again.
TEST(Editor, TypedValueGoesIntoTheFileAcceptedLast)
{
    Folder folder;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    editor.Text1_Change("55");
    ASSERT_EQ(editor.File1_Click(folder.text(), "r.mdl"), Showing("Not TAVO", false));
    ASSERT_EQ(editor.Command2_Click(), Showing("Not sent", false));
    ASSERT_EQ(editor.File1_Click(folder.text(), "b.mdl"), Showing("-3", true));

    EXPECT_EQ(editor.Command2_Click(), Showing(" 55", true, true));
    EXPECT_EQ(ReadAll(folder.at("a.mdl")), samples::SampleBytes(12, 5000, 8192));
    EXPECT_EQ(ReadAll(folder.at("b.mdl")), samples::SampleBytes(12, 55, 8192));
    EXPECT_EQ(ReadAll(folder.at("r.mdl")), samples::SampleBytes(7, 9, 8192));
}

// A root folder's path ends in the separator already; any other gets exactly one.
TEST(Editor, ModelPathHasOneSeparatorBetweenFolderAndName)
{
    Folder folder;
    const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    EXPECT_EQ(editor.modelPath(), folder.text() + separator + "a.mdl");
    editor.File1_Click(folder.text() + separator, "a.mdl");
    EXPECT_EQ(editor.modelPath(), folder.text() + separator + "a.mdl");
    EXPECT_EQ(editor.shown(), Showing("5000", true));
}

// --- Texts the New box can hold ---------------------------------------------------------------------------

struct TypedRow
{
    const char* name;
    const char* typed;
    Distance newDistance;
    Shown shown;         // after SEND
    std::int32_t onDisk; // a.mdl's Distance afterwards
};

void PrintTo(const TypedRow& row, std::ostream* out)
{
    *out << row.name;
}

class SendTyped : public testing::TestWithParam<TypedRow>
{
};

// clang-format off
const TypedRow TypedRows[] = {
    {"Plain",           "5000",        5000,         Showing(" 5000", true, true),        5000},
    {"Negative",        "-7",          -7,           Showing("-7", true, true),           -7},
    {"LeadingNumber",   "12abc",       12,           Showing(" 12", true, true),          12},
    {"Hexadecimal",     "&HFFFF",      -1,           Showing("-1", true, true),           -1},
    {"Largest",         "2147483647",  2147483647,   Showing(" 2147483647", true, true),  2147483647},
    {"Smallest",        "-2147483648", -2147483647 - 1, Showing("-2147483648", true, true), -2147483647 - 1},
    {"OutOfRange",      "2147483648",  std::nullopt, Showing("Out of range", true),       5000},
    {"FarOutOfRange",   "-1E12",       std::nullopt, Showing("Out of range", true),       5000},
};
// clang-format on

TEST_P(SendTyped, WritesOrRefuses)
{
    const TypedRow& row = GetParam();
    Folder folder;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    editor.Text1_Change(row.typed);
    EXPECT_EQ(editor.newDistance(), row.newDistance);

    EXPECT_EQ(editor.Command2_Click(), row.shown);
    EXPECT_TRUE(editor.modelAccepted());
    EXPECT_EQ(ReadAll(folder.at("a.mdl")), samples::SampleBytes(12, row.onDisk, 8192));
}

INSTANTIATE_TEST_SUITE_P(Table, SendTyped, testing::ValuesIn(TypedRows),
                         [](const testing::TestParamInfo<TypedRow>& info) { return info.param.name; });

// --- Files too short to hold the record ------------------------------------------------------------------

struct ShortRow
{
    const char* name;
    std::int64_t length;
    const char* label4;
};

void PrintTo(const ShortRow& row, std::ostream* out)
{
    *out << row.name;
}

class ShortFile : public testing::TestWithParam<ShortRow>
{
};

// clang-format off
const ShortRow ShortRows[] = {
    {"Empty",                       0,    "Not TAVO"},
    {"EndsBeforeTheMarker",         4000, "Not TAVO"},
    {"EndsWhereTheMarkerBegins",    4256, "Not TAVO"},
    {"EndsAfterTheMarker",          4260, "0"},
    {"EndsBetweenMarkerAndDistance", 4262, "0"},
    {"EndsWhereTheDistanceBegins",  4264, "0"},
    {"EndsWithTheDistance",         4268, "-2147483648"},
};
// clang-format on

// Shown as their record reads; SEND grows an accepted one to hold the record and leaves a rejected one alone.
TEST_P(ShortFile, ShowsItsRecordAndGrowsOnlyWhenAccepted)
{
    const ShortRow& row = GetParam();
    Folder folder;
    samples::WriteSampleModel(folder.at("short.mdl"), 12, -2147483647 - 1, row.length);
    const Bytes before = ReadAll(folder.at("short.mdl"));
    const bool accepted = std::string(row.label4) != "Not TAVO";
    ModelEditor editor{nullptr, DecidedInPlace};

    EXPECT_EQ(editor.File1_Click(folder.text(), "short.mdl"), Showing(row.label4, accepted));
    EXPECT_EQ(editor.modelAccepted(), accepted);
    EXPECT_EQ(editor.Command2_Click(), accepted ? Showing(" 0", true, true) : Showing("Not sent", false));

    Bytes expected = before;
    if (accepted) {
        expected.resize(std::max<std::size_t>(expected.size(), 4268), 0);
        std::fill(expected.begin() + 4264, expected.begin() + 4268, 0);
    }
    EXPECT_EQ(ReadAll(folder.at("short.mdl")), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ShortFile, testing::ValuesIn(ShortRows),
                         [](const testing::TestParamInfo<ShortRow>& info) { return info.param.name; });

// --- What SEND finds at ModelPath ---------------------------------------------------------------------------

struct FoundRow
{
    const char* name;
    void (*change)(const Folder& folder); // what happens to a.mdl between its click and SEND
    Shown shown;
    bool accepted;
    // a.mdl is rewritten in place: where the system gives the last write as the creation time (Wine on a Linux
    // file system), that is another file, and SEND shows "Not as shown" instead.
    bool inPlace = false;
};

bool RewriteMakesAnotherFile([[maybe_unused]] const Folder& folder)
{
#ifdef _WIN32
    return creationtime::FollowsWrites(folder.at("."));
#else
    return false;
#endif
}

void PrintTo(const FoundRow& row, std::ostream* out)
{
    *out << row.name;
}

class SendFinds : public testing::TestWithParam<FoundRow>
{
};

const FoundRow FoundRows[] = {
    // Another program's write in place keeps the file: SEND writes into it.
    {"SameFileRewrittenInPlace", [](const Folder& folder) { folder.model("a.mdl", 12, 1); }, Showing(" 77", true, true),
     true, true},
    {"SameFileWithoutTheMarker", [](const Folder& folder) { folder.model("a.mdl", 7, 1); }, Showing("Not TAVO", false),
     false, true},
    // Made anew at once, the new file may have the old one's number; its creation time tells it from the old.
    {"DeletedAndMadeAnew",
     [](const Folder& folder) {
         fs::remove(folder.at("a.mdl"));
         folder.model("a.mdl", 12, 1);
     },
     Showing("Not as shown", false), false},
    {"AnotherModelRenamedOverIt",
     [](const Folder& folder) {
         folder.model("new.bin", 12, 1);
         fs::rename(folder.at("new.bin"), folder.at("a.mdl"));
     },
     Showing("Not as shown", false), false},
    // A path that no longer leads to a regular file no longer leads to the file shown: nothing is made or
    // written there.
    {"FileGone", [](const Folder& folder) { fs::remove(folder.at("a.mdl")); }, Showing("Not as shown", false), false},
    {"FileRenamedAway", [](const Folder& folder) { fs::rename(folder.at("a.mdl"), folder.at("a.old")); },
     Showing("Not as shown", false), false},
    {"FolderInItsPlace",
     [](const Folder& folder) {
         fs::remove(folder.at("a.mdl"));
         fs::create_directory(folder.at("a.mdl"));
     },
     Showing("Not as shown", false), false},
#ifdef _WIN32
    // The file system refusing the write into the file shown: the New box keeps its text for another try.
    {"FileMadeReadOnly",
     [](const Folder& folder) { SetFileAttributesW(folder.at("a.mdl").c_str(), FILE_ATTRIBUTE_READONLY); },
     Showing("Write failed", true), true},
#else
    {"FifoInItsPlace",
     [](const Folder& folder) {
         fs::remove(folder.at("a.mdl"));
         ASSERT_EQ(::mkfifo(folder.at("a.mdl").c_str(), 0600), 0);
     },
     Showing("Not as shown", false), false},
    {"DanglingLinkInItsPlace",
     [](const Folder& folder) {
         fs::rename(folder.at("a.mdl"), folder.at("a.old"));
         fs::create_symlink(folder.at("missing.mdl"), folder.at("a.mdl"));
     },
     Showing("Not as shown", false), false},
    {"LinkToADeviceInItsPlace",
     [](const Folder& folder) {
         fs::rename(folder.at("a.mdl"), folder.at("a.old"));
         fs::create_symlink("/dev/null", folder.at("a.mdl"));
     },
     Showing("Not as shown", false), false},
#endif
};

TEST_P(SendFinds, WritesOnlyTheFileItsClickShowed)
{
    const FoundRow& row = GetParam();
    Folder folder;
    const bool another = row.inPlace && RewriteMakesAnotherFile(folder);
    const Shown shown = another ? Showing("Not as shown", false) : row.shown;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), "a.mdl");
    editor.Text1_Change("77");
    // Past the tick of the file's time stamps, which are a few milliseconds long: what the change writes gets
    // time stamps of its own, as it would a while after the click.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    row.change(folder);
    auto expected = folder.bytes();

    EXPECT_EQ(editor.Command2_Click(), shown);
    EXPECT_EQ(editor.modelAccepted(), row.accepted && !another);
    EXPECT_EQ(editor.newDistance(), Distance(77));
    if (shown.text1Emptied)
        for (auto& [name, bytes] : expected)
            if (name == "a.mdl")
                bytes = samples::SampleBytes(12, 77, 8192);
    EXPECT_EQ(folder.bytes(), expected);
    // Not accepted any more: nothing is sent until a file is clicked again.
    if (!editor.modelAccepted()) {
        EXPECT_EQ(editor.Command2_Click(), Showing("Not sent", false));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SendFinds, testing::ValuesIn(FoundRows),
                         [](const testing::TestParamInfo<FoundRow>& info) { return info.param.name; });

// --- The selected file changed by another program -----------------------------------------------------------

enum class Before
{
    Clicked, // a.mdl clicked (5000), "77" typed
    Sent,    // a.mdl clicked, 66 sent, "77" typed
    Cleared, // a.mdl clicked, "77" typed, the focus moved to Dir1
    NotTavo, // r.mdl clicked (marker 7), "77" typed
};

// Which file holds 77 once SEND followed the change.
enum class SentInto
{
    None,
    A,
    R,
};

struct ChangedRow
{
    const char* name;
    Before before;
    const char* changed;                  // the entry whose file changed
    void (*change)(const Folder& folder); // what another program did to it
    Shown shown;                          // after the change
    bool accepted;
    Shown sent; // SEND after that
    SentInto sentInto;
    // Where the system gives the last write as the creation time (Wine on a Linux file system), a file
    // rewritten in place is another file, and is shown as a click on it shows it: this, when it differs.
    std::optional<Shown> shownAsAnotherFile = std::nullopt;
};

void PrintTo(const ChangedRow& row, std::ostream* out)
{
    *out << row.name;
}

class SelectedFileChanged : public testing::TestWithParam<ChangedRow>
{
};

void RenameModelOver(const Folder& folder, const char* name, std::int32_t distance)
{
    folder.model("new.bin", 12, distance);
    fs::rename(folder.at("new.bin"), folder.at(name));
}

// clang-format off
const ChangedRow ChangedRows[] = {
    {"RewrittenInPlace", Before::Clicked, "a.mdl", [](const Folder& f) { f.model("a.mdl", 12, 1); },
     Showing("1", true), true, Showing(" 77", true, true), SentInto::A},
    {"RewrittenWithoutTheMarker", Before::Clicked, "a.mdl", [](const Folder& f) { f.model("a.mdl", 7, 1); },
     Showing("Not TAVO", false), false, Showing("Not sent", false), SentInto::None},
    {"AnotherModelRenamedOverIt", Before::Clicked, "a.mdl", [](const Folder& f) { RenameModelOver(f, "a.mdl", 1); },
     Showing("1", true), true, Showing(" 77", true, true), SentInto::A},
    // The same Distance in another file: shown the same, but SEND writes the new file.
    {"AnotherModelOfTheSameDistance", Before::Clicked, "a.mdl",
     [](const Folder& f) { RenameModelOver(f, "a.mdl", 5000); },
     Showing("5000", true), true, Showing(" 77", true, true), SentInto::A},
    {"AnotherProgramWroteTheSame", Before::Clicked, "a.mdl", [](const Folder& f) { f.model("a.mdl", 12, 5000); },
     Showing("5000", true), true, Showing(" 77", true, true), SentInto::A},
    // The program's own write: what SEND showed stays, with its blank.
    {"ItsOwnSend", Before::Sent, "a.mdl", [](const Folder&) {},
     Showing(" 66", true), true, Showing(" 77", true, true), SentInto::A},
    {"RewrittenAfterSend", Before::Sent, "a.mdl", [](const Folder& f) { f.model("a.mdl", 12, 66); },
     Showing(" 66", true), true, Showing(" 77", true, true), SentInto::A, Showing("66", true)},
    {"ReplacedAfterSend", Before::Sent, "a.mdl", [](const Folder& f) { RenameModelOver(f, "a.mdl", 66); },
     Showing("66", true), true, Showing(" 77", true, true), SentInto::A},
    {"NotTavoBecomesAModel", Before::NotTavo, "r.mdl", [](const Folder& f) { f.model("r.mdl", 12, 4); },
     Showing("4", true), true, Showing(" 77", true, true), SentInto::R},
    // Cleared by the move to Dir1, the display stays cleared; SEND still writes only the file shown last.
    {"WhileTheDisplayIsCleared", Before::Cleared, "a.mdl", [](const Folder& f) { RenameModelOver(f, "a.mdl", 1); },
     Showing("", false), true, Showing("Not as shown", false), SentInto::None},
};
// clang-format on

// Shown as a click on the entry shows it now, with the New box's text kept; SEND then writes the file whose
// Distance Label4 shows.
TEST_P(SelectedFileChanged, IsShownAsAClickWouldShowItNow)
{
    const ChangedRow& row = GetParam();
    Folder folder;
    ModelEditor editor{nullptr, DecidedInPlace};
    editor.File1_Click(folder.text(), row.before == Before::NotTavo ? "r.mdl" : "a.mdl");
    if (row.before == Before::Sent) {
        editor.Text1_Change("66");
        ASSERT_EQ(editor.Command2_Click(), Showing(" 66", true, true));
    }
    editor.Text1_Change("77");
    if (row.before == Before::Cleared)
        editor.Dir1_GotFocus();
    // Past the tick of the file's time stamps, as in SendFinds: what the change writes gets time stamps of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    row.change(folder);

    const Shown shown = row.shownAsAnotherFile && RewriteMakesAnotherFile(folder) ? *row.shownAsAnotherFile : row.shown;
    EXPECT_EQ(editor.File1_SelectedFileChanged(folder.text(), row.changed), shown);
    EXPECT_EQ(editor.shown(), shown);
    EXPECT_EQ(editor.modelPath(), folder.text(row.changed));
    EXPECT_EQ(editor.modelAccepted(), row.accepted);
    EXPECT_EQ(editor.newDistance(), Distance(77));

    auto expected = folder.bytes();
    EXPECT_EQ(editor.Command2_Click(), row.sent);
    const char* written = row.sentInto == SentInto::A ? "a.mdl" : row.sentInto == SentInto::R ? "r.mdl" : "";
    for (auto& [name, bytes] : expected)
        if (name == written)
            bytes = samples::SampleBytes(12, 77, 8192);
    EXPECT_EQ(folder.bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectedFileChanged, testing::ValuesIn(ChangedRows),
                         [](const testing::TestParamInfo<ChangedRow>& info) { return info.param.name; });

} // namespace
