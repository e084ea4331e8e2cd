// The editor while its file calls keep it waiting: the models live on a file system in user space that holds a
// request back until the test releases it, as a share gone away or a hung daemon would, and the editor's real
// calls reach it. Each case checks what every event shows meanwhile, what the answer shows once it is there
// (after the bell, as the window takes it), and the bytes on disk.
#include "FaultyFileSystem.h"
#include "ModelEditor.h"
#include "ReleaseLater.h"
#include "SampleModels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace editing {
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "Label4 \"" << shown.label4 << "\", New box " << (shown.text1Enabled ? "enabled" : "disabled")
         << (shown.text1Emptied ? ", emptied" : "");
}
} // namespace editing

namespace {

using namespace std::chrono_literals;
using editing::ModelEditor;
using editing::Shown;
using faulty::Call;
using Distance = std::optional<std::int32_t>;

Shown Showing(const char* label4, bool enabled, bool emptied = false)
{
    return Shown{label4, enabled, emptied};
}

// The bell as a window hears it: each ring is counted, and the test takes them one at a time.
class Bell
{
public:
    Bell()
        : state_(std::make_shared<State>()), bell_(std::make_shared<fs::Doorbell>([state = state_] {
              {
                  const std::lock_guard guard(state->lock);
                  ++state->rings;
              }
              state->rang.notify_all();
          }))
    {
    }
    std::shared_ptr<const fs::Doorbell> bell() const { return bell_; }
    // Waits for a ring not taken yet, as the window's loop waits for the message; whether one came.
    bool rings(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock guard(state_->lock);
        if (!state_->rang.wait_for(guard, limit, [this] { return state_->rings > taken_; }))
            return false;
        ++taken_;
        return true;
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable rang;
        int rings = 0;
    };
    std::shared_ptr<State> state_;
    std::shared_ptr<fs::Doorbell> bell_;
    int taken_ = 0;
};

class WaitingEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!disk_.mounted())
            GTEST_SKIP() << "no file system in user space here, so no call can be held back: " << disk_.why();
        disk_.addFile("a.mdl", samples::SampleBytes(12, 5000, 8192));
        disk_.addFile("b.mdl", samples::SampleBytes(12, -3, 8192));
        disk_.addFile("r.mdl", samples::SampleBytes(7, 9, 8192));
    }
    void TearDown() override { disk_.releaseAll(); }

    std::string folder() const { return disk_.root(); }
    std::string path(const char* name) const { return disk_.root() + "/" + name; }
    // Holds back the calls of `call` on `name` and waits until the editor's call is held there, so that the
    // events that follow come while it waits.
    void stall(Call call, const char* name) { disk_.stall(call, std::string("/") + name); }
    void waitHeld(Call call, const char* name)
    {
        for (int i = 0; i < 5000 && disk_.held(call, std::string("/") + name) == 0; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_GT(disk_.held(call, std::string("/") + name), 0) << "the editor's call never reached " << name;
    }
    // Takes the answers as the window does on each ring (every call rings, those answered in time too), until
    // they show something or `limit` passes.
    std::optional<Shown> nextShown(std::chrono::milliseconds limit = 10s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (bell_.rings(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())))
            if (std::optional<Shown> shown = editor_.TakeAnswers())
                return shown;
        return std::nullopt;
    }
    // Releases the call and takes what its answer shows.
    std::optional<Shown> releaseAndTake(Call call, const char* name)
    {
        disk_.release(call, std::string("/") + name);
        return nextShown();
    }
    // What the window does with what an event shows: an emptied box raises its Change.
    void carry(const Shown& shown)
    {
        if (shown.text1Emptied)
            editor_.Text1_Change("");
    }

    faulty::FileSystem disk_;
    // An editor that waited in a call on its own thread gets its answer late and fails the case, not hangs it.
    ReleaseLater watchdog_{[this] { disk_.releaseAll(); }, 15s};
    Bell bell_;
    ModelEditor editor_{bell_.bell()};
};

TEST_F(WaitingEditor, AStalledClickShowsNothingUntilItsAnswerIsThere)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(Call::Read, "b.mdl");

    EXPECT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("", false));
    waitHeld(Call::Read, "b.mdl");
    EXPECT_EQ(editor_.shown(), Showing("", false));
    // Nothing answered: nothing to show.
    EXPECT_EQ(editor_.TakeAnswers(), std::nullopt);

    EXPECT_EQ(releaseAndTake(Call::Read, "b.mdl"), Showing("-3", true));
    EXPECT_EQ(editor_.shown(), Showing("-3", true));
    EXPECT_EQ(editor_.modelPath(), path("b.mdl"));
    EXPECT_TRUE(editor_.modelAccepted());
    EXPECT_EQ(editor_.newDistance(), Distance(77));
}

TEST_F(WaitingEditor, ANewerClickReplacesAStalledOne)
{
    stall(Call::Read, "b.mdl");
    ASSERT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("", false));
    waitHeld(Call::Read, "b.mdl");

    EXPECT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    // The stalled click's late answer is dropped.
    disk_.release(Call::Read, "/b.mdl");
    EXPECT_EQ(nextShown(300ms), std::nullopt);
    EXPECT_EQ(editor_.shown(), Showing("5000", true));
    EXPECT_EQ(editor_.modelPath(), path("a.mdl"));

    // SEND writes the file of the click that counted, and no other.
    EXPECT_EQ(editor_.Command2_Click(), Showing(" 77", true, true));
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));
    EXPECT_EQ(disk_.bytes("b.mdl"), samples::SampleBytes(12, -3, 8192));
}

// A file changed under the shown entry whose inspection stalls: the display stays as it is until it answers.
TEST_F(WaitingEditor, AStalledChangeKeepsTheDisplayUntilItAnswers)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("-3", true));
    disk_.addFile("b.mdl", samples::SampleBytes(12, 4, 8192));
    stall(Call::Read, "b.mdl");

    EXPECT_EQ(editor_.File1_SelectedFileChanged(folder(), "b.mdl"), Showing("-3", true));
    waitHeld(Call::Read, "b.mdl");
    EXPECT_EQ(editor_.shown(), Showing("-3", true));

    EXPECT_EQ(releaseAndTake(Call::Read, "b.mdl"), Showing("4", true));
    EXPECT_TRUE(editor_.modelAccepted());
}

// A SEND whose write or flush stalls: the New box keeps its text, disabled, and Label4 what it showed; once the
// file system answers, SEND shows as it does today, and the file holds the value and nothing else changed.
class StalledSend : public WaitingEditor, public testing::WithParamInterface<Call>
{
};

TEST_P(StalledSend, KeepsTheTextThenShowsItsAnswer)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(GetParam(), "a.mdl");

    EXPECT_EQ(editor_.Command2_Click(), Showing("5000", false));
    waitHeld(GetParam(), "a.mdl");
    EXPECT_EQ(editor_.shown(), Showing("5000", false));
    EXPECT_EQ(editor_.newDistance(), Distance(77));

    const std::optional<Shown> sent = releaseAndTake(GetParam(), "a.mdl");
    EXPECT_EQ(sent, Showing(" 77", true, true));
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));
    EXPECT_EQ(disk_.bytes("b.mdl"), samples::SampleBytes(12, -3, 8192));
}

INSTANTIATE_TEST_SUITE_P(WriteOrFlush, StalledSend, testing::Values(Call::Write, Call::Flush),
                         [](const testing::TestParamInfo<Call>& info) {
                             return std::string(info.param == Call::Write ? "Write" : "Flush");
                         });

// Two SENDs, the first stalled: the second waits for it and writes only then, what it would have written in
// turn (the first emptied the box, so 0); never two writes at once, and each value once.
TEST_F(WaitingEditor, TwoSendsWriteInTurnNeverOverlapping)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(Call::Write, "a.mdl");
    ASSERT_EQ(editor_.Command2_Click(), Showing("5000", false));
    waitHeld(Call::Write, "a.mdl");
    EXPECT_EQ(editor_.Command2_Click(), Showing("5000", false));
    // The second write has not started beside the first.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(disk_.held(Call::Write, "/a.mdl"), 1);

    // The first answers; the second then starts, and stalls in its turn. Once the first write's bytes are
    // there, its request is past the stall, which then holds only the next.
    disk_.release(Call::Write, "/a.mdl");
    for (int i = 0; i < 5000 && disk_.bytes("a.mdl") != samples::SampleBytes(12, 77, 8192); ++i)
        std::this_thread::sleep_for(1ms);
    stall(Call::Write, "a.mdl");
    const std::optional<Shown> first = nextShown();
    EXPECT_EQ(first, Showing(" 77", false, true));
    carry(first.value_or(Shown{}));
    waitHeld(Call::Write, "a.mdl");
    EXPECT_EQ(disk_.held(Call::Write, "/a.mdl"), 1);
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));

    EXPECT_EQ(releaseAndTake(Call::Write, "a.mdl"), Showing(" 0", true, true));
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 0, 8192));
    // No third write.
    EXPECT_EQ(nextShown(200ms), std::nullopt);
}

// A write dropped by a newer click still holds back the next one, which starts only once it answered: two
// writes never run at once.
TEST_F(WaitingEditor, AWriteWaitsForADroppedOne)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(Call::Write, "a.mdl");
    ASSERT_EQ(editor_.Command2_Click(), Showing("5000", false));
    waitHeld(Call::Write, "a.mdl");
    ASSERT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("-3", true));
    editor_.Text1_Change("55");

    EXPECT_EQ(editor_.Command2_Click(), Showing("-3", false));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(disk_.bytes("b.mdl"), samples::SampleBytes(12, -3, 8192));

    // The dropped write answers, unshown; the waiting one starts and answers in its turn.
    EXPECT_EQ(releaseAndTake(Call::Write, "a.mdl"), Showing(" 55", true, true));
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));
    EXPECT_EQ(disk_.bytes("b.mdl"), samples::SampleBytes(12, 55, 8192));
}

// A SEND clicked while a click's inspection waits writes, with the value typed at its click, once that
// inspection accepted the file, and nothing when it did not.
struct BehindClickRow
{
    const char* name;
    const char* clicked;
    Shown sent;
    std::optional<std::int32_t> written; // the clicked file's Distance afterwards, when it was written
};

void PrintTo(const BehindClickRow& row, std::ostream* out)
{
    *out << row.name;
}

class SendBehindAStalledClick : public WaitingEditor, public testing::WithParamInterface<BehindClickRow>
{
};

TEST_P(SendBehindAStalledClick, WritesOnlyOnceTheFileIsAccepted)
{
    const BehindClickRow& row = GetParam();
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    const faulty::Bytes before = disk_.bytes(row.clicked);
    stall(Call::Read, row.clicked);
    ASSERT_EQ(editor_.File1_Click(folder(), row.clicked), Showing("", false));
    waitHeld(Call::Read, row.clicked);

    EXPECT_EQ(editor_.Command2_Click(), Showing("", false));
    EXPECT_EQ(disk_.bytes(row.clicked), before);

    std::optional<Shown> shown = releaseAndTake(Call::Read, row.clicked);
    EXPECT_EQ(shown, row.sent);
    faulty::Bytes expected = before;
    if (row.written)
        expected = samples::SampleBytes(12, *row.written, 8192);
    EXPECT_EQ(disk_.bytes(row.clicked), expected);
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 5000, 8192));
}

const BehindClickRow BehindClickRows[] = {
    {"Accepted", "b.mdl", Showing(" 77", true, true), 77},
    {"NotTavo", "r.mdl", Showing("Not sent", false), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, SendBehindAStalledClick, testing::ValuesIn(BehindClickRows),
                         [](const testing::TestParamInfo<BehindClickRow>& info) { return info.param.name; });

// --- Events behind a stalled call decide what they decide in turn ---------------------------------------------

enum class Event
{
    ClickB,
    ClickR,
    Type12,
    Send,
    FocusToDrive1,
    FocusToDir1,
    DriveNotReady,
    SelectionGone,
    BChanged, // another program wrote b.mdl, and File1 says so
};

struct OrderRow
{
    const char* name;
    Call stalled;              // on b.mdl, from the first event on
    std::vector<Event> events; // after a.mdl was clicked and 77 typed
};

void PrintTo(const OrderRow& row, std::ostream* out)
{
    *out << row.name;
}

// Each sequence runs twice: with b.mdl's calls answering at once, which is how each event was decided in turn
// before, and with them stalled until the last event came. Both end showing the same, with the same values and
// the same bytes on disk.
class EventsInOrder : public testing::TestWithParam<OrderRow>
{
protected:
    struct Outcome
    {
        std::string label4;
        bool text1Enabled = false;
        bool emptied = false;
        std::string modelPath; // below the mount point, which differs between the runs
        bool accepted = false;
        Distance newDistance;
        faulty::Bytes a, b;
    };

    static Outcome Run(const OrderRow& row, bool stalled)
    {
        faulty::FileSystem disk;
        if (!disk.mounted())
            return {};
        disk.addFile("a.mdl", samples::SampleBytes(12, 5000, 8192));
        disk.addFile("b.mdl", samples::SampleBytes(12, -3, 8192));
        disk.addFile("r.mdl", samples::SampleBytes(7, 9, 8192));
        const ReleaseLater watchdog([&disk] { disk.releaseAll(); }, 15s);
        Bell bell;
        ModelEditor editor(bell.bell());
        bool emptied = false;
        const auto carry = [&](const Shown& shown) {
            if (shown.text1Emptied) {
                emptied = true;
                editor.Text1_Change("");
            }
        };
        carry(editor.File1_Click(disk.root(), "a.mdl"));
        editor.Text1_Change("77");
        if (stalled)
            disk.stall(row.stalled, "/b.mdl");
        for (const Event event : row.events) {
            switch (event) {
            case Event::ClickB:
                carry(editor.File1_Click(disk.root(), "b.mdl"));
                break;
            case Event::ClickR:
                carry(editor.File1_Click(disk.root(), "r.mdl"));
                break;
            case Event::Type12:
                editor.Text1_Change("12");
                break;
            case Event::Send:
                carry(editor.Command2_Click());
                break;
            case Event::FocusToDrive1:
                carry(editor.Drive1_GotFocus());
                break;
            case Event::FocusToDir1:
                carry(editor.Dir1_GotFocus());
                break;
            case Event::DriveNotReady:
                carry(editor.Drive1_NotReady());
                break;
            case Event::SelectionGone:
                carry(editor.File1_SelectionGone());
                break;
            case Event::BChanged:
                disk.addFile("b.mdl", samples::SampleBytes(12, 4, 8192));
                carry(editor.File1_SelectedFileChanged(disk.root(), "b.mdl"));
                break;
            }
        }
        disk.releaseAll();
        // The answers come one by one, each with its bell; a pause without one means all are in.
        while (bell.rings(stalled ? 500ms : 100ms))
            if (const std::optional<Shown> shown = editor.TakeAnswers())
                carry(*shown);
        return Outcome{editor.shown().label4,
                       editor.shown().text1Enabled,
                       emptied,
                       editor.modelPath().substr(disk.root().size()),
                       editor.modelAccepted(),
                       editor.newDistance(),
                       disk.bytes("a.mdl"),
                       disk.bytes("b.mdl")};
    }
};

TEST_P(EventsInOrder, EndAsEachDecidedInTurn)
{
    {
        faulty::FileSystem probe;
        if (!probe.mounted())
            GTEST_SKIP() << "no file system in user space here, so no call can be held back: " << probe.why();
    }
    const OrderRow& row = GetParam();
    const Outcome inTurn = Run(row, false);
    const Outcome waited = Run(row, true);
    EXPECT_EQ(waited.label4, inTurn.label4);
    EXPECT_EQ(waited.text1Enabled, inTurn.text1Enabled);
    EXPECT_EQ(waited.emptied, inTurn.emptied);
    EXPECT_EQ(waited.modelPath, inTurn.modelPath);
    EXPECT_EQ(waited.accepted, inTurn.accepted);
    EXPECT_EQ(waited.newDistance, inTurn.newDistance);
    EXPECT_EQ(waited.a, inTurn.a);
    EXPECT_EQ(waited.b, inTurn.b);
}

using enum Event;
// clang-format off
const OrderRow OrderRows[] = {
    {"ClickThenFocusToDir1",         Call::Read,  {ClickB, FocusToDir1}},
    {"ClickThenFocusToDrive1",       Call::Read,  {ClickB, FocusToDrive1}},
    {"ClickThenDriveNotReady",       Call::Read,  {ClickB, DriveNotReady}},
    {"ClickThenSelectionGone",       Call::Read,  {ClickB, SelectionGone}},
    {"ClickThenFocusAwayThenSend",   Call::Read,  {ClickB, FocusToDir1, Send}},
    {"ClickThenTypedThenSend",       Call::Read,  {ClickB, Type12, Send}},
    {"ClickThenSendTwice",           Call::Read,  {ClickB, Send, Send}},
    {"ClickThenChanged",             Call::Read,  {ClickB, BChanged}},
    {"ClickThenNotTavoClicked",      Call::Read,  {ClickB, ClickR, Send}},
    {"SendThenSelectionGone",        Call::Write, {ClickB, Send, SelectionGone}},
    {"SendThenFocusToDrive1",        Call::Write, {ClickB, Send, FocusToDrive1}},
    {"SendThenDriveNotReady",        Call::Flush, {ClickB, Send, DriveNotReady}},
    {"SendThreeTimes",               Call::Write, {ClickB, Send, Send, Send}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, EventsInOrder, testing::ValuesIn(OrderRows),
                         [](const testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

// --- Only a call that keeps the window waiting shows that it waits ---------------------------------------------

TEST_F(WaitingEditor, AQuickCallShowsAtOnceAndASlowOneOnlyOnceItAnswers)
{
    // Well within the answer wait: shown at once, as a call made in place shows.
    disk_.delay(Call::Read, "/b.mdl", 5ms);
    EXPECT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("-3", true));
    EXPECT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    // Past it: the waiting display first, the answer once it came.
    disk_.delay(Call::Read, "/b.mdl", fs::AnswerWait * 4);
    EXPECT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("", false));
    EXPECT_EQ(nextShown(), Showing("-3", true));
}

// --- The end of the program ---------------------------------------------------------------------------------

// FinishWrites holds the program's end until the write under way answered, and the file holds the value.
TEST_F(WaitingEditor, FinishWritesWaitsForTheWriteUnderWay)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(Call::Flush, "a.mdl");
    ASSERT_EQ(editor_.Command2_Click(), Showing("5000", false));
    waitHeld(Call::Flush, "a.mdl");

    auto finished = std::async(std::launch::async, [this] { editor_.FinishWrites(); });
    EXPECT_EQ(finished.wait_for(200ms), std::future_status::timeout);
    disk_.release(Call::Flush, "/a.mdl");
    EXPECT_EQ(finished.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));
}

// A write dropped by a newer click still finishes, and the end of the program waits for it too.
TEST_F(WaitingEditor, FinishWritesWaitsForADroppedWrite)
{
    ASSERT_EQ(editor_.File1_Click(folder(), "a.mdl"), Showing("5000", true));
    editor_.Text1_Change("77");
    stall(Call::Write, "a.mdl");
    ASSERT_EQ(editor_.Command2_Click(), Showing("5000", false));
    waitHeld(Call::Write, "a.mdl");
    ASSERT_EQ(editor_.File1_Click(folder(), "b.mdl"), Showing("-3", true));

    auto finished = std::async(std::launch::async, [this] { editor_.FinishWrites(); });
    EXPECT_EQ(finished.wait_for(200ms), std::future_status::timeout);
    disk_.release(Call::Write, "/a.mdl");
    EXPECT_EQ(finished.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(disk_.bytes("a.mdl"), samples::SampleBytes(12, 77, 8192));
    // Its outcome is not shown.
    EXPECT_EQ(nextShown(300ms), std::nullopt);
    EXPECT_EQ(editor_.shown(), Showing("-3", true));
}

// A read is never waited for: an editor whose click stalls goes at once.
TEST_F(WaitingEditor, AnEditorGoesWithoutWaitingForARead)
{
    stall(Call::Read, "b.mdl");
    auto gone = std::async(std::launch::async, [this] {
        ModelEditor editor(bell_.bell());
        EXPECT_EQ(editor.File1_Click(folder(), "b.mdl"), Showing("", false));
        editor.FinishWrites();
    });
    EXPECT_EQ(gone.wait_for(5s), std::future_status::ready);
    waitHeld(Call::Read, "b.mdl");
}

} // namespace
