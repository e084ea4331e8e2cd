#include "EditingSteps.h"

#include "DistanceText.h"
#include "ModelFile.h"

#include <variant>

namespace editing {

Inspection InspectClicked(const std::string& modelPath)
{
    const model::InspectResult inspected = model::InspectModel(modelPath);
    const auto* record = std::get_if<model::ModelRecord>(&inspected);
    if (record == nullptr)
        return {false, std::string(CannotRead)};
    if (!model::IsAccepted(*record))
        return {false, std::string(NotTavo)};
    return {true, model::FormatDistance(record->Distance)};
}

Sending Send(bool accepted, const std::string& modelPath, std::optional<std::int32_t> newDistance)
{
    if (!accepted)
        return {false, false, std::string(NotSent)};
    if (!newDistance)
        return {true, false, std::string(OutOfRange)};
    const model::WriteResult written = model::WriteDistance(modelPath, *newDistance);
    // The file was swapped since its click for one without the marker: it is shown as a click on it would
    // show it now, so that a further SEND does not try it again.
    if (written.failure == model::FileFailure::NotTavo)
        return {false, false, std::string(NotTavo)};
    if (!written.Succeeded())
        return {true, false, std::string(WriteFailed)};
    return {true, true, model::FormatSentDistance(*newDistance)};
}

} // namespace editing
