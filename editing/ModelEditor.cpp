#include "ModelEditor.h"

#include "DistanceText.h"
#include "Path.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace editing {

ModelEditor::ModelEditor(std::shared_ptr<const fs::Doorbell> bell, std::chrono::milliseconds answerWait)
    : bell_(std::move(bell)), answerWait_(answerWait)
{
}

ModelEditor::~ModelEditor()
{
    FinishWrites();
}

Shown ModelEditor::File1_Click(std::string_view folder, std::string_view name)
{
    // What waits before the click would only be shown to be replaced by it: it goes, and its answers with it.
    // A write under way stays in writes_, so that the next one waits for it.
    waiting_.clear();
    return Take({Step::Kind::Click, fs::Join(folder, name), {}, {}, {}});
}

Shown ModelEditor::File1_SelectionGone()
{
    return Take({Step::Kind::Clear, {}, {}, {}, {}});
}

Shown ModelEditor::File1_SelectedFileChanged(std::string_view folder, std::string_view name)
{
    return Take({Step::Kind::Changed, fs::Join(folder, name), {}, {}, {}});
}

void ModelEditor::Text1_Change(std::string_view text)
{
    // Only ASCII digits are digits to the parser, so any other character simply ends the number.
    NewDistance = model::ParseDistance(text);
}

Shown ModelEditor::Command2_Click()
{
    return Take({Step::Kind::Send, {}, NewDistance, {}, {}});
}

Shown ModelEditor::Drive1_GotFocus()
{
    return Take({Step::Kind::Clear, {}, {}, {}, {}});
}

Shown ModelEditor::Dir1_GotFocus()
{
    return Take({Step::Kind::Clear, {}, {}, {}, {}});
}

Shown ModelEditor::Drive1_NotReady()
{
    return Take({Step::Kind::NotReady, {}, {}, {}, {}});
}

std::optional<Shown> ModelEditor::TakeAnswers()
{
    emptied_ = false;
    if (!Advance())
        return std::nullopt;
    shown_ = Displayed();
    return shown_;
}

void ModelEditor::FinishWrites() const
{
    for (const auto& written : writes_)
        written->wait();
}

// Puts the event behind those that wait: it is decided at once where none waits and its own call, if it makes
// one, answers within the answer wait.
Shown ModelEditor::Take(Step step)
{
    emptied_ = false;
    waiting_.push_back(std::move(step));
    Advance();
    shown_ = Displayed();
    return shown_;
}

// Decides the waiting events from the first on, as far as their calls have answered. Each event's call starts
// once every event before it is decided, so each is decided on what the ones before it left, as if each had
// been made in place in turn; the events wait up to the answer wait for a call started here, and not at all for one
// started before. Whether any event was decided.
bool ModelEditor::Advance()
{
    bool decided = false;
    while (!waiting_.empty()) {
        Step& step = waiting_.front();
        if (step.inspected == nullptr && step.written == nullptr) {
            const Begun begun = Begin(step);
            if (begun == Begun::Blocked || (begun == Begun::Started && !AnswersInTime(step)))
                break;
            if (begun == Begun::Started)
                End(step);
        } else if (Answered(step))
            End(step);
        else
            break;
        emptied_ = emptied_ || decided_.text1Emptied;
        waiting_.pop_front();
        decided = true;
    }
    return decided;
}

// Decides the event where it needs no file call, or starts its call.
ModelEditor::Begun ModelEditor::Begin(Step& step)
{
    decided_.text1Emptied = false;
    switch (step.kind) {
    case Step::Kind::Click:
        step.inspected = fs::Apart([path = step.path] { return model::InspectModel(path); }, bell_);
        return Begun::Started;
    case Step::Kind::Changed:
        // A cleared display stays cleared until a click.
        if (decided_.label4.empty())
            return Begun::Decided;
        step.inspected = fs::Apart([path = step.path] { return model::InspectModel(path); }, bell_);
        return Begun::Started;
    case Step::Kind::Send:
        if (!ModelAccepted) {
            decided_.label4 = NotSent;
            return Begun::Decided;
        }
        if (!step.value) {
            decided_.label4 = OutOfRange;
            return Begun::Decided;
        }
        std::erase_if(writes_, [](const auto& written) { return written->ready(); });
        if (!writes_.empty())
            return Begun::Blocked;
        step.written = fs::Apart([path = ModelPath, file = ModelFile,
                                  value = *step.value] { return model::WriteDistance(path, file, value); },
                                 bell_);
        writes_.push_back(step.written);
        return Begun::Started;
    case Step::Kind::Clear:
        ClearDisplay();
        return Begun::Decided;
    case Step::Kind::NotReady:
        decided_.label4 = NotReady;
        return Begun::Decided;
    }
    return Begun::Decided;
}

bool ModelEditor::Answered(const Step& step) const
{
    return step.inspected != nullptr ? step.inspected->ready() : step.written->ready();
}

bool ModelEditor::AnswersInTime(const Step& step) const
{
    return step.inspected != nullptr ? step.inspected->waitFor(answerWait_) : step.written->waitFor(answerWait_);
}

// Decides the event from its call's answer.
void ModelEditor::End(Step& step)
{
    if (step.kind == Step::Kind::Click) {
        // ModelPath names the clicked file whatever the inspection found.
        ModelPath = step.path;
        ShowInspected(step.inspected->value());
    } else if (step.kind == Step::Kind::Changed)
        Changed(step.path, step.inspected->value());
    else {
        Sent(step.written->value(), *step.value);
        // The SENDs behind it were clicked while the New box waited disabled, so nothing was typed since: in
        // turn, each would have found the box as this one leaves it.
        if (decided_.text1Emptied)
            for (Step& later : waiting_)
                if (later.kind == Step::Kind::Send)
                    later.value = model::ParseDistance("");
    }
}

// What the window shows while events wait: what the decided ones left, but nothing of a file whose click has
// not answered, and no New box to type into while a SEND waits, as what it writes may empty the box.
Shown ModelEditor::Displayed() const
{
    Shown shown = decided_;
    shown.text1Emptied = emptied_;
    if (waiting_.empty())
        return shown;
    // A click drops what waits before it: one that waits is the first.
    if (waiting_.front().kind == Step::Kind::Click) {
        shown.label4.clear();
        shown.text1Enabled = false;
    }
    if (std::any_of(waiting_.begin(), waiting_.end(), [](const Step& step) { return step.kind == Step::Kind::Send; }))
        shown.text1Enabled = false;
    return shown;
}

// The file that the selected entry names at `path` changed, as `inspected` found it: shown as a click would
// show it, unless it is still the file shown holding the Distance shown.
void ModelEditor::Changed(const std::string& path, const model::InspectResult& inspected)
{
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    // The file's own write reports a change too: the file SEND wrote, still holding what it wrote, keeps what
    // SEND showed, the blank before a sent value with it.
    if (found != nullptr && path == ModelPath && ModelAccepted && found->file == ModelFile &&
        model::IsAccepted(found->record) && found->record.Distance == ModelDistance)
        return;
    ModelPath = path;
    ShowInspected(inspected);
}

// What SEND shows once its write of `value` answered.
void ModelEditor::Sent(const model::WriteResult& written, std::int32_t value)
{
    // The file as this write left it, for the next SEND into it (where the system gives the last write as the
    // creation time, the write moved that).
    if (written.file)
        ModelFile = *written.file;
    if (written.failure == model::FileFailure::NotTavo) {
        // The file lost its marker since its click: shown as a click on it would show it now, so that a
        // further SEND does not try it again.
        ModelAccepted = false;
        decided_ = {std::string(NotTavo), false};
        return;
    }
    if (written.failure == model::FileFailure::Replaced || written.failure == model::FileFailure::Gone ||
        written.failure == model::FileFailure::ChangedWhileWritten) {
        // What the user saw is no longer what the file holds: nothing more is sent until it is clicked again.
        ModelAccepted = false;
        decided_ = {std::string(NotAsShown), false};
        return;
    }
    if (written.failure) {
        // The New box keeps its text, so that nothing typed is lost and SEND can be tried again.
        decided_.label4 = WriteFailed;
        return;
    }
    ModelDistance = value;
    decided_.label4 = model::FormatSentDistance(value);
    decided_.text1Emptied = true;
}

// What a click shows of the file at ModelPath, as `inspected` found it.
void ModelEditor::ShowInspected(const model::InspectResult& inspected)
{
    ModelAccepted = false;
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    if (found == nullptr)
        decided_ = {std::string(CannotRead), false};
    else if (!model::IsAccepted(found->record))
        decided_ = {std::string(NotTavo), false};
    else {
        ModelAccepted = true;
        ModelFile = found->file;
        ModelDistance = found->record.Distance;
        decided_ = {model::FormatDistance(found->record.Distance), true};
    }
}

void ModelEditor::ClearDisplay()
{
    // ModelPath, ModelAccepted and NewDistance stay: SEND still writes into the file accepted last.
    decided_ = {std::string(), false};
}

} // namespace editing
