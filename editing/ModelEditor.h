// What the window does: the three window-level values and the outcome of every control event that reaches
// them. Both windows hold one ModelEditor; each of their handlers reads its control's properties, calls the
// event of the same name here and carries what comes back to its controls. Nothing here touches a control,
// so the Qt window and the Windows window cannot come to behave differently. Standard C++ only.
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
    // The Change of Text1, with the New box's whole text in UTF-8. Shows nothing.
    void Text1_Change(std::string_view text);
    // SEND: writes NewDistance into the file at ModelPath, when that is still the file its click accepted.
    Shown Command2_Click();
    Shown Drive1_GotFocus();
    Shown Dir1_GotFocus();
    // The drive chosen in Drive1 cannot be opened; the lists stay as they were.
    Shown Drive1_NotReady();

    const Shown& shown() const { return shown_; }
    const std::string& modelPath() const { return ModelPath; }
    bool modelAccepted() const { return ModelAccepted; }
    std::optional<std::int32_t> newDistance() const { return NewDistance; }

private:
    Shown ShowInspected(const model::InspectResult& inspected);
    Shown ClearDisplay();

    std::string ModelPath;                       // full path of the file last clicked in File1
    model::FileIdentity ModelFile;               // the file ModelPath led to at that click: SEND writes no other
    bool ModelAccepted = false;                  // that file carried the kind marker when last read, by click or SEND
    std::int32_t ModelDistance = 0;              // while accepted: the Distance it held then, read or sent
    std::optional<std::int32_t> NewDistance = 0; // the New box read as a number; empty when out of range
    Shown shown_;                                // at start: Label4 empty, the New box disabled
};

} // namespace editing
