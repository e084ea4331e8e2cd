/*
 * A pure function picks the platform name from three environment values, and its caller exports
 * the result for Qt to read.
 */
#include "DisplayPlatform.h"

#include <cstdlib>
#include <string>

namespace {

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

} // namespace

std::string_view DisplayPlatformFor(const char* chosen, const char* x11Display, const char* waylandDisplay)
{
    if (Set(chosen))
        return {};
    if (Set(x11Display))
        return "xcb";
    if (Set(waylandDisplay))
        return "wayland";
    return {};
}

void ChooseDisplayPlatform()
{
    const std::string_view platform =
        DisplayPlatformFor(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    // Overwrites, because a QT_QPA_PLATFORM that is set but empty counts as unchosen and would
    // otherwise stay empty.
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", std::string(platform).c_str(), 1);
}
