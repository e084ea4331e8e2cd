// The display platform the program starts on, for each kind of session it can meet.
#include "DisplayPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One row of the table: the three values handed to DisplayPlatformFor and the answer expected; a
// null pointer stands for a variable that is not set.
struct Session
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* chosen; // QT_QPA_PLATFORM
    const char* x11Display;
    const char* waylandDisplay;
    std::string_view platform; // empty: the toolkit's own choice
};

// X11 wins where both displays are offered: ":0" with "wayland-0" expects "xcb".
constexpr Session Sessions[] = {
    {"X11", nullptr, ":0", nullptr, "xcb"},
    {"WaylandWithXwayland", nullptr, ":0", "wayland-0", "xcb"},
    {"WaylandAlone", nullptr, nullptr, "wayland-0", "wayland"},
    {"WaylandAloneWithAnEmptyDisplay", "", "", "wayland-0", "wayland"},
    {"NoDisplay", nullptr, nullptr, nullptr, ""},
    {"TheUsersOwnChoice", "wayland", ":0", "wayland-0", ""},
    {"TheUsersOwnChoiceWithoutADisplay", "offscreen", nullptr, nullptr, ""},
};

class EachSession : public testing::TestWithParam<Session>
{
};

TEST_P(EachSession, StartsOnItsPlatform)
{
    const Session& session = GetParam();
    EXPECT_EQ(DisplayPlatformFor(session.chosen, session.x11Display, session.waylandDisplay), session.platform);
}

// Names each case by its row instead of its index, as in
// Table/EachSession.StartsOnItsPlatform/X11.
INSTANTIATE_TEST_SUITE_P(Table, EachSession, testing::ValuesIn(Sessions),
                         [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

} // namespace
