#pragma once

#include <csignal>
#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include "Engine/Core/Thread.h"

namespace GAME {

// Polls a condition another thread makes true; gives up after ten seconds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;
        ThreadSleep(1);
    }
    return condition();
}

// A forked child's exit status, or -1 when it was still running after
// `seconds` and had to be killed.
inline int WaitForChild(pid_t child, int seconds)
{
    const timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < seconds * 100; ++i)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        nanosleep(&step, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return -1;
}

} // namespace GAME
