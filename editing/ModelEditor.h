// What the window does: the three window-level values and the outcome of every control event that reaches
// them. Both windows hold one ModelEditor; each of their handlers reads its control's properties, calls the
// event of the same name here and carries what comes back to its controls. Nothing here touches a control,
// so the Qt window and the Windows window cannot come to behave differently. Standard C++ only.
//
// The file calls (a click's inspection, SEND's write) run apart from the window's thread (fs::Apart), so that a
// file system that answers slowly or never cannot stop the window. An event that makes one waits up to
// fs::AnswerWait for it and, answered, shows its outcome exactly as if the call had been made in place. Past
// that, the event shows that it waits, and the events behind it wait too, in the order they came: the bell
// rings once an answer is there, and TakeAnswers then decides and shows what follows from it.
#pragma once

#include "Apart.h"
#include "ModelFile.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editing {

// Label4's messages. Every one has a blank inside, so that it can never be taken for a Distance.
inline constexpr std::string_view NotReady = "Not ready";       // the chosen drive cannot be opened
inline constexpr std::string_view NotTavo = "Not TAVO";         // the file lacks the kind marker
inline constexpr std::string_view CannotRead = "Cannot read";   // the clicked file cannot be opened or read
inline constexpr std::string_view NotSent = "Not sent";         // SEND without an accepted file
inline constexpr std::string_view OutOfRange = "Out of range";  // the New box holds no signed 32-bit value
inline constexpr std::string_view WriteFailed = "Write failed"; // the file system refused the write
inline constexpr std::string_view NotAsShown = "Not as shown";  // the file is no longer the one its click showed

// What the window shows after an event.
struct Shown
{
    std::string label4;        // Label4's text
    bool text1Enabled = false; // whether the New box takes the focus and typing
    // The event empties the New box. The window empties it after setting the two above, and the emptying
    // comes back as a Change of Text1.
    bool text1Emptied = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

class ModelEditor
{
public:
    // `bell` (may be null) rings, on the thread of the call, once an answer the editor waits for is there. An
    // event waits up to `answerWait` for a call it started before it shows that it waits: the window's is
    // fs::AnswerWait; one that only decides (a test of the decisions on a busy machine) may wait longer.
    explicit ModelEditor(std::shared_ptr<const fs::Doorbell> bell = nullptr,
                         std::chrono::milliseconds answerWait = fs::AnswerWait);
    // Waits for the writes under way (FinishWrites), never for a read.
    ~ModelEditor();
    ModelEditor(const ModelEditor&) = delete;
    ModelEditor& operator=(const ModelEditor&) = delete;

    // While a file call has not answered, what each event shows:
    // - a click (or a change of the selected file's file) whose inspection has not answered: Label4 empty and
    //   the New box disabled, its text kept; a changed file keeps the display as it is instead;
    // - a SEND that has not answered: Label4 as it was, the New box disabled with its text kept;
    // - every event but Text1_Change waits behind it and is decided once it has answered, in the order the
    //   events came; a click drops what waits before it (a write under way still finishes, unshown).
    // SEND writes the New box's value at its click. Writes never overlap, even with one that was dropped.

    // The Click of File1, with File1's folder and the selected entry's name as File1 gives them: as the file
    // system names them (bytes on Linux, WTF-8 on Windows). Inspects the file.
    Shown File1_Click(std::string_view folder, std::string_view name);
    // The entry selected in File1 left its folder, and with it the highlight beside its Distance.
    Shown File1_SelectionGone();
    // The file that File1's selected entry names may be another or hold other bytes: another program wrote it,
    // or put another file at its name. Shown as a click on the entry would show it now, with the New box's text
    // left as it is; but nothing changes where the file is still the one shown and still holds the Distance
    // Label4 shows (after the program's own SEND, say), nor while Label4 is empty: a cleared display stays
    // cleared until a click.
    Shown File1_SelectedFileChanged(std::string_view folder, std::string_view name);
    // The Change of Text1, with the New box's whole text in UTF-8. Shows nothing, and waits for nothing.
    void Text1_Change(std::string_view text);
    // SEND: writes NewDistance into the file at ModelPath, when that is still the file its click accepted.
    Shown Command2_Click();
    Shown Drive1_GotFocus();
    Shown Dir1_GotFocus();
    // The drive chosen in Drive1 cannot be opened; the lists stay as they were.
    Shown Drive1_NotReady();

    // On the window's thread after the bell rang: decides the events whose calls have answered, and gives what
    // the window shows now; nothing where no event was decided (the answer was one dropped).
    std::optional<Shown> TakeAnswers();

    // Waits for every write under way to answer, so that no file is left half written when the program ends
    // (the window should be gone first: a write may take long). Reads are never waited for.
    void FinishWrites() const;

    // What the window shows now.
    const Shown& shown() const { return shown_; }
    const std::string& modelPath() const { return ModelPath; }
    bool modelAccepted() const { return ModelAccepted; }
    std::optional<std::int32_t> newDistance() const { return NewDistance; }

private:
    // An event that is not decided yet: it waits for its file call, or behind one.
    struct Step
    {
        enum class Kind
        {
            Click,
            Changed, // File1_SelectedFileChanged
            Send,
            Clear, // the GotFocus events and File1_SelectionGone
            NotReady,
        };
        Kind kind;
        std::string path;                  // Click, Changed: the entry's file
        std::optional<std::int32_t> value; // Send: NewDistance at its click
        std::shared_ptr<fs::Answer<model::InspectResult>> inspected;
        std::shared_ptr<fs::Answer<model::WriteResult>> written;
    };
    enum class Begun
    {
        Decided, // needed no file call
        Started,
        Blocked, // a write waits for an earlier one
    };

    Shown Take(Step step);
    bool Advance();
    Begun Begin(Step& step);
    bool Answered(const Step& step) const;
    bool AnswersInTime(const Step& step) const;
    void End(Step& step);
    Shown Displayed() const;

    void Changed(const std::string& path, const model::InspectResult& inspected);
    void Sent(const model::WriteResult& written, std::int32_t value);
    void ShowInspected(const model::InspectResult& inspected);
    void ClearDisplay();

    std::string ModelPath;                       // full path of the file last clicked in File1
    model::FileIdentity ModelFile;               // the file ModelPath led to at that click: SEND writes no other
    bool ModelAccepted = false;                  // that file carried the kind marker when last read, by click or SEND
    std::int32_t ModelDistance = 0;              // while accepted: the Distance it held then, read or sent
    std::optional<std::int32_t> NewDistance = 0; // the New box read as a number; empty when out of range
    Shown decided_; // what the events decided so far show; at start: Label4 empty, the New box disabled
    Shown shown_;   // what the window shows: decided_, or how it shows what waits

    std::shared_ptr<const fs::Doorbell> bell_;
    std::chrono::milliseconds answerWait_;
    std::deque<Step> waiting_; // the events not decided yet, in the order they came; the first one's call runs
    std::vector<std::shared_ptr<fs::Answer<model::WriteResult>>> writes_; // under way, dropped ones too
    bool emptied_ = false; // a step decided in this turn emptied the New box
};

} // namespace editing
