// Runs a check in a child process of its own, for conditions a test must not leave on the process that runs
// the other tests: a lowered limit, a dropped privilege.
#pragma once

#include <functional>

// The exit code `check` gave in a forked child, or -1 when the child did not end by exiting.
int ExitCodeInChild(const std::function<int()>& check);
