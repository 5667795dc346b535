// A window whose X server goes away: the program hears of it as a request to
// quit, instead of the display library ending the process under it.

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "Engine/Platform/CrashSignals.h"
#include "Engine/Platform/SdlWindow.h"
#include "Support/ScopedEnvironment.h"
#include "Support/XvfbDisplay.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

constexpr int kQuitSeen = 0;
constexpr int kNoWindow = 2;
constexpr int kNothingSeen = 3;

TEST(DisplayLossTest, AnXServerThatGoesAwayBecomesAQuitRequest)
{
    // A server of our own, which the test may stop.
    ScopedEnvironment noDisplay("DISPLAY", nullptr);
    XvfbDisplay display;
    if (!display.Start())
        GTEST_SKIP() << "no X display: " << display.GetFailure();

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SdlWindow window;
        if (!window.Create("Display Loss", 0, 0, 64, 64, 0, nullptr))
            _exit(kNoWindow);
        WindowMessage message;
        while (SdlWindow::PollMessage(message)) {
        }
        (void)!write(ready[1], "r", 1);
        close(ready[1]);
        // Bounded: the server is stopped right after the signal above.
        for (int i = 0; i < 1000 && !IsTerminationRequested(); ++i) {
            while (SdlWindow::PollMessage(message)) {
            }
            usleep(10 * 1000);
        }
        _exit(IsTerminationRequested() ? kQuitSeen : kNothingSeen);
    }
    close(ready[1]);
    char byte = 0;
    const bool windowUp = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    display.Stop();
    const int status = WaitForChild(child, 20);
    ASSERT_NE(status, -1) << "the window's process hung when its display went away";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (!windowUp && WEXITSTATUS(status) == kNoWindow)
        GTEST_SKIP() << "no window on the virtual display";
    EXPECT_EQ(WEXITSTATUS(status), kQuitSeen);
}

} // namespace
} // namespace GAME
