// The steps that the window's handlers take between their controls and the model library, and every text
// that Label4 shows. The Qt window and the Windows window both call these, so the two cannot come to behave
// differently; each window only carries the results to its own controls.
#pragma once

#include "ModelFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace editing {

// Label4's messages. Every one has a blank inside, so that it can never be taken for a Distance.
inline constexpr std::string_view NotReady = "Not ready";       // the chosen drive cannot be opened
inline constexpr std::string_view NotTavo = "Not TAVO";         // the file lacks the kind marker
inline constexpr std::string_view CannotRead = "Cannot read";   // the clicked file cannot be opened or read
inline constexpr std::string_view NotSent = "Not sent";         // SEND without an accepted file
inline constexpr std::string_view OutOfRange = "Out of range";  // the New box holds no signed 32-bit value
inline constexpr std::string_view WriteFailed = "Write failed"; // the file system refused the write
inline constexpr std::string_view NotAsShown = "Not as shown";  // the file is no longer the one its click showed

// What a Click of File1 found in the file at ModelPath.
struct Inspection
{
    bool accepted = false;    // the new ModelAccepted; the New box is enabled exactly when it is true
    std::string label4;       // the Distance in the plain form, or why the file is not accepted
    model::FileIdentity file; // the file inspected, which alone SEND may write; meaningful when accepted
};

// Inspects the file at `modelPath` (the path as the file system names it).
Inspection InspectClicked(const std::string& modelPath);

// What SEND did.
struct Sending
{
    // The new ModelAccepted. It turns false only when the file at ModelPath is no longer the model its click
    // showed (another file, one without the kind marker, or one another program changed as it was written);
    // the window then disables the New box, so that the file is looked at again before anything is sent.
    bool accepted = false;
    bool written = false; // the value is in the file; the window then empties the New box
    std::string label4;   // the written value in the leading-blank form, or why nothing was written
};

// Writes `newDistance` into the file at `modelPath` when `accepted` holds and that is still the file
// `inspected` names. An empty `newDistance` (New box text out of the signed 32-bit range) writes nothing.
// Whenever nothing is written, the New box keeps its text, so nothing the user typed is lost.
Sending Send(bool accepted, const std::string& modelPath, const model::FileIdentity& inspected,
             std::optional<std::int32_t> newDistance);

} // namespace editing
