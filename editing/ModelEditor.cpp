#include "ModelEditor.h"

#include "DistanceText.h"
#include "Path.h"

#include <variant>

namespace editing {

Shown ModelEditor::File1_Click(std::string_view folder, std::string_view name)
{
    // Stored before the file is opened, so that ModelPath names the clicked file whatever the inspection finds.
    ModelPath = fs::Join(folder, name);
    return ShowInspected(model::InspectModel(ModelPath));
}

Shown ModelEditor::File1_SelectionGone()
{
    return ClearDisplay();
}

Shown ModelEditor::File1_SelectedFileChanged(std::string_view folder, std::string_view name)
{
    shown_.text1Emptied = false;
    if (shown_.label4.empty())
        return shown_;
    const std::string path = fs::Join(folder, name);
    const model::InspectResult inspected = model::InspectModel(path);
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    // The file's own write reports a change too: the file SEND wrote, still holding what it wrote, keeps what
    // SEND showed, the blank before a sent value with it.
    if (found != nullptr && path == ModelPath && ModelAccepted && found->file == ModelFile &&
        model::IsAccepted(found->record) && found->record.Distance == ModelDistance)
        return shown_;
    ModelPath = path;
    return ShowInspected(inspected);
}

void ModelEditor::Text1_Change(std::string_view text)
{
    // Only ASCII digits are digits to the parser, so any other character simply ends the number.
    NewDistance = model::ParseDistance(text);
}

Shown ModelEditor::Command2_Click()
{
    shown_.text1Emptied = false;
    if (!ModelAccepted) {
        shown_.label4 = NotSent;
        return shown_;
    }
    if (!NewDistance) {
        shown_.label4 = OutOfRange;
        return shown_;
    }
    const model::WriteResult written = model::WriteDistance(ModelPath, ModelFile, *NewDistance);
    // The file as this write left it, for the next SEND into it (where the system gives the last write as the
    // creation time, the write moved that).
    if (written.file)
        ModelFile = *written.file;
    if (written.failure == model::FileFailure::NotTavo) {
        // The file lost its marker since its click: shown as a click on it would show it now, so that a
        // further SEND does not try it again.
        ModelAccepted = false;
        shown_ = {std::string(NotTavo), false};
        return shown_;
    }
    if (written.failure == model::FileFailure::Replaced || written.failure == model::FileFailure::Gone ||
        written.failure == model::FileFailure::ChangedWhileWritten) {
        // What the user saw is no longer what the file holds: nothing more is sent until it is clicked again.
        ModelAccepted = false;
        shown_ = {std::string(NotAsShown), false};
        return shown_;
    }
    if (written.failure) {
        // The New box keeps its text, so that nothing typed is lost and SEND can be tried again.
        shown_.label4 = WriteFailed;
        return shown_;
    }
    ModelDistance = *NewDistance;
    shown_.label4 = model::FormatSentDistance(*NewDistance);
    shown_.text1Emptied = true;
    return shown_;
}

Shown ModelEditor::Drive1_GotFocus()
{
    return ClearDisplay();
}

Shown ModelEditor::Dir1_GotFocus()
{
    return ClearDisplay();
}

Shown ModelEditor::Drive1_NotReady()
{
    shown_.label4 = NotReady;
    shown_.text1Emptied = false;
    return shown_;
}

// What a click shows of the file at ModelPath, as `inspected` found it.
Shown ModelEditor::ShowInspected(const model::InspectResult& inspected)
{
    ModelAccepted = false;
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    if (found == nullptr)
        shown_ = {std::string(CannotRead), false};
    else if (!model::IsAccepted(found->record))
        shown_ = {std::string(NotTavo), false};
    else {
        ModelAccepted = true;
        ModelFile = found->file;
        ModelDistance = found->record.Distance;
        shown_ = {model::FormatDistance(found->record.Distance), true};
    }
    return shown_;
}

Shown ModelEditor::ClearDisplay()
{
    // ModelPath, ModelAccepted and NewDistance stay: SEND still writes into the file accepted last.
    shown_ = {std::string(), false};
    return shown_;
}

} // namespace editing
