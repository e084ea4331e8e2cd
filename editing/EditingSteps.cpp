#include "EditingSteps.h"

#include "DistanceText.h"
#include "ModelFile.h"

#include <variant>

namespace editing {

Inspection InspectClicked(const std::string& modelPath)
{
    const model::InspectResult inspected = model::InspectModel(modelPath);
    const auto* found = std::get_if<model::InspectedModel>(&inspected);
    if (found == nullptr)
        return {false, std::string(CannotRead), {}};
    if (!model::IsAccepted(found->record))
        return {false, std::string(NotTavo), found->file};
    return {true, model::FormatDistance(found->record.Distance), found->file};
}

Sending Send(bool accepted, const std::string& modelPath, const model::FileIdentity& inspected,
             std::optional<std::int32_t> newDistance)
{
    if (!accepted)
        return {false, false, std::string(NotSent)};
    if (!newDistance)
        return {true, false, std::string(OutOfRange)};
    const model::WriteResult written = model::WriteDistance(modelPath, inspected, *newDistance);
    // The file lost its marker since its click: it is shown as a click on it would show it now, so that a
    // further SEND does not try it again.
    if (written.failure == model::FileFailure::NotTavo)
        return {false, false, std::string(NotTavo)};
    // Another file stands at the path, or another program changed the file as it was written: what the user
    // saw is no longer what the file holds, so nothing more is sent until it is clicked again.
    if (written.failure == model::FileFailure::Replaced || written.failure == model::FileFailure::ChangedWhileWritten)
        return {false, false, std::string(NotAsShown)};
    if (!written.Succeeded())
        return {true, false, std::string(WriteFailed)};
    return {true, true, model::FormatSentDistance(*newDistance)};
}

} // namespace editing
