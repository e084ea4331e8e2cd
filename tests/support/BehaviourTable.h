// The window's behaviour table, written once: one row per control event, each from an accepted or a rejected
// file with "77" typed into the New box, and what the event leaves: ModelPath, ModelAccepted and NewDistance,
// what Label4 and the New box show, and whether a.mdl was written. The editor's test runs the rows of the
// events it takes against ModelEditor; each window's suite drives every row through its real controls. No
// toolkit, for both builds.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace behaviour {

// Each row's folder holds a.mdl (Distance 5000), b.mdl (-3), r.mdl (marker 7), gone.mdl, which is gone by the
// time the event comes, and the subfolder sub.
enum class Prior
{
    Accepted, // a.mdl clicked, "77" typed
    Rejected, // then r.mdl clicked
};

enum class Event
{
    ClickAccepted,   // File1's Click on b.mdl
    ClickRejected,   // File1's Click on r.mdl
    ClickUnreadable, // File1's Click on gone.mdl
    TypeDigit,       // "1" typed after "77"
    Send,            // SEND
    FocusToDrive1,   // the GotFocus of Drive1
    FocusToDir1,     // the GotFocus of Dir1
    DriveNotReady,   // a drive chosen that cannot be opened
    SelectionGone,   // the file shown left its folder
    ChangeDrive1,    // another drive chosen, the focus staying where it is
    ChangeDir1,      // sub opened
};

struct Row
{
    const char* name;
    Prior prior;
    Event event;
    const char* path; // ModelPath after the event: this name in the row's folder
    bool accepted;
    std::optional<std::int32_t> newDistance;
    const char* label4;
    bool text1Enabled;
    const char* text1; // the New box's text; empty where the event emptied it
    bool aWritten;     // a.mdl holds 77 afterwards
};

// Tests are listed by the row's name.
inline void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// clang-format off
inline constexpr Row Rows[] = {
    // name, state before, event, ModelPath, ModelAccepted, NewDistance, Label4, New box enabled, its text, a.mdl written
    {"File1ClickMarker12",    Prior::Rejected, Event::ClickAccepted,   "b.mdl",    true,  77,  "-3",          true,  "77",  false},
    {"File1ClickOtherMarker", Prior::Accepted, Event::ClickRejected,   "r.mdl",    false, 77,  "Not TAVO",    false, "77",  false},
    {"File1ClickUnreadable",  Prior::Accepted, Event::ClickUnreadable, "gone.mdl", false, 77,  "Cannot read", false, "77",  false},
    {"ChangeOfText1",         Prior::Accepted, Event::TypeDigit,       "a.mdl",    true,  771, "5000",        true,  "771", false},
    // Emptying the New box raises its Change, which sets NewDistance to 0.
    {"SendModelAccepted",     Prior::Accepted, Event::Send,            "a.mdl",    true,  0,   " 77",         true,  "",    true},
    {"SendModelNotAccepted",  Prior::Rejected, Event::Send,            "r.mdl",    false, 77,  "Not sent",    false, "77",  false},
    {"GotFocusOfDrive1",      Prior::Accepted, Event::FocusToDrive1,   "a.mdl",    true,  77,  "",            false, "77",  false},
    {"GotFocusOfDir1",        Prior::Accepted, Event::FocusToDir1,     "a.mdl",    true,  77,  "",            false, "77",  false},
    {"DriveNotReady",         Prior::Accepted, Event::DriveNotReady,   "a.mdl",    true,  77,  "Not ready",   true,  "77",  false},
    {"File1SelectionGone",    Prior::Accepted, Event::SelectionGone,   "a.mdl",    true,  77,  "",            false, "77",  false},
    {"ChangeOfDrive1",        Prior::Accepted, Event::ChangeDrive1,    "a.mdl",    true,  77,  "5000",        true,  "77",  false},
    {"ChangeOfDir1",          Prior::Accepted, Event::ChangeDir1,      "a.mdl",    true,  77,  "5000",        true,  "77",  false},
};
// clang-format on

// Whether the editor takes `event`: the browsing handlers' Change of Drive1 and of Dir1 call nothing of it, and
// touch nothing it owns.
constexpr bool TakenByTheEditor(Event event)
{
    return event != Event::ChangeDrive1 && event != Event::ChangeDir1;
}

} // namespace behaviour
