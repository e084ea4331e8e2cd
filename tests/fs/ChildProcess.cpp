/*
 * The check's result travels back as the child's exit status, so only its low eight bits survive.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

int ExitCodeInChild(const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(check());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
