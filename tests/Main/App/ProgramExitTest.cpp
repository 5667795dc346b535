// How the program ends when something outside it ends it: an exit() from a
// library while the engine's threads run, and a termination signal.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Platform/CrashSignals.h"
#include "Support/EngineFixture.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

class ProgramExitTest : public EngineFixture
{
};

// A library's exit(1) (Xlib's when the display goes away) runs the exit
// handlers while the resource loader waits for work: nothing it waits on
// may be destroyed under it, or the process never ends.
TEST_F(ProgramExitTest, AnExitWhileTheLoaderThreadWaitsEndsTheProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Initialize();
        if (engine->GetResourceLoader() == nullptr)
            _exit(2);
        std::exit(1);
    }
    const int status = WaitForChild(child, 10);
    ASSERT_NE(status, -1) << "the process hung in its exit handlers";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// SIGTERM is a quit the main loop sees; a program that does not end by
// itself within the grace time ends by the signal.
TEST(ProgramTerminationTest, SigtermAsksToQuitThenEndsTheProcessAfterTheGraceTime)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallTerminationSignals();
        raise(SIGTERM);
        if (!IsTerminationRequested())
            _exit(2);
        // A program stuck somewhere: only the deadline ends it.
        for (int i = 0; i < 600; ++i)
            usleep(100 * 1000);
        _exit(3);
    }
    const int status = WaitForChild(child, static_cast<int>(kTerminationGraceSeconds) + 10);
    ASSERT_NE(status, -1) << "SIGTERM did not end the process";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(ProgramTerminationTest, ASecondSigtermEndsTheProcessAtOnce)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallTerminationSignals();
        raise(SIGTERM);
        raise(SIGTERM);
        _exit(3);
    }
    const int status = WaitForChild(child, 10);
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

} // namespace
} // namespace GAME
