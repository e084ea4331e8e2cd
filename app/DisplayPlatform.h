// Which of the toolkit's display platforms the program starts on, chosen before the application object exists.
#pragma once

#include <string_view>

// The platform for a session with these environment values (null or empty when unset): "xcb" wherever an X
// server is reachable, Xwayland included, since there the window manager draws the frame the window asks for,
// the title alone; "wayland" in a session with no X server, which the toolkit would otherwise not try unless
// the session names itself a Wayland one. Empty where the user chose a platform (QT_QPA_PLATFORM) or neither
// display is there: the toolkit's own choice, and its own message when it has none.
std::string_view DisplayPlatformFor(const char* chosen, const char* x11Display, const char* waylandDisplay);

// Sets QT_QPA_PLATFORM to DisplayPlatformFor the process's environment where that is not empty.
void ChooseDisplayPlatform();
