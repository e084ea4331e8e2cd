// What a system keeps as a file's creation time, for the tests whose outcome depends on it. Windows only.
#pragma once

#include <filesystem>

namespace creationtime {

// Whether the system gives a file's last write as its creation time, as Wine does on a Linux file system
// (real Windows keeps the time the file was made): a file rewritten in place then gets a new creation time
// and is another file to SEND. Found with a file of its own in `folder`, which it removes again.
bool FollowsWrites(const std::filesystem::path& folder);

// Lets the system's clock move on past the time stamps of what was written just before, whose ticks are a few
// milliseconds long: a file made within the same tick as one deleted just before has its creation time.
void NextTick();

} // namespace creationtime
