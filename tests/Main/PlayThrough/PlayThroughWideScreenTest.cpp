// The program on a wide screen too low for its picture: scripts/run in a window on a virtual
// screen of 1280 x 720, where the options ask for 1024 x 768. The window keeps to the screen and
// the picture keeps its shape: the main menu's buttons are as wide for their height as the skin
// draws them, and a click on the drawn Quit button, the lowest of the column, presses it. What
// is read is what a user sees: the screen's pixels, where the window lies, and that the program
// ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/TempFolder.h"
#include "Support/XInputInjector.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kWideScreenWidth = 1280;
constexpr int kWideScreenHeight = 720;
// The main menu's buttons as the demo's skin draws them in the 1024 x 768 layout: 280 by 44,
// one under the other 2 apart.
constexpr double kMainButtonWidth = 280.0;
constexpr double kMainButtonStep = 44.0 + 2.0;
// Squashed to 720 rows in a window 1024 wide a button looks 6.5 % wider for its step; the
// bronze read off the screen loses a pixel or two at a button's rounded ends.
constexpr double kShapeSlack = 0.03;

// The columns of a button's rows in which most of the rows are bronze: the button's width.
int BronzeWidthOfButton(const XwdScreen& screen, const ProgramWindow& window, double middleY, int rows)
{
    const int top = static_cast<int>(middleY) - rows / 2;
    int left = -1;
    int right = -1;
    for (int x = window.width / 2; x < window.width; ++x) {
        const int bronze = BronzeIn(screen, window, x, top, 1, rows);
        if (bronze * 2 < rows)
            continue;
        if (left < 0)
            left = x;
        right = x;
    }
    return left < 0 ? 0 : right - left + 1;
}

class PlayThroughWideScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb.SetFrameBufferFolder(folder.Root().string());
        xvfb.SetScreenSize(kWideScreenWidth, kWideScreenHeight);
        if (!xvfb.Start())
            GTEST_SKIP() << "no X display: " << xvfb.GetFailure();
        input = std::make_unique<XInputInjector>(xvfb.GetDisplayName());
        if (!input->IsUsable())
            GTEST_SKIP() << "the X server takes no test input";
        hand = std::make_unique<ProgramHand>(*input, xvfb.GetDisplayName(), folder.Root() / "Xvfb_screen0",
                                             kWideScreenWidth, kWideScreenHeight);
    }

    void TearDown() override
    {
        // A program a failed step left running is asked to end as the system asks it (the
        // `timeout` above it passes that on), and killed only when it does not.
        if (child > 0) {
            ::kill(child, SIGTERM);
            if (WaitForTheEnd(30) == kStillRunning) {
                ::kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        }
        hand.reset();
        input.reset();
    }

    void StartTheProgram()
    {
        ProgramStart start;
        start.home = folder.Root() / "home";
        start.display = xvfb.GetDisplayName();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build"};
        start.timeoutSeconds = 300;
        child = StartProgram(start);
    }

    static constexpr int kStillRunning = -2;

    // Waits at most `seconds` for the program to end: its exit code; -1 when it ended otherwise,
    // kStillRunning when it has not ended.
    int WaitForTheEnd(int seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (ended == 0)
            return kStillRunning;
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Errors() { return ReadTextFile(ProgramErrorsPath(folder.Root() / "home")); }

    TempFolder folder;
    XvfbDisplay xvfb;
    std::unique_ptr<XInputInjector> input;
    std::unique_ptr<ProgramHand> hand;
    pid_t child = -1;
};

TEST_F(PlayThroughWideScreenTest, TheMainMenuKeepsItsShapeAndItsQuitButtonEndsTheProgram)
{
    StartTheProgram();
    ASSERT_GT(child, 0) << "the program could not be started";
    // The main menu, with the screen it was seen on (two looks in a row agree).
    XwdScreen screen;
    MenuLook menu;
    ASSERT_TRUE(LookUntil(120, [&] {
        if (!hand->Look(screen))
            return false;
        menu = ScanMainMenu(screen, hand->Window());
        return IsMainMenuShown(menu);
    })) << "the main menu's six buttons never showed\n"
        << Errors();

    const ProgramWindow& window = hand->Window();
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
    EXPECT_LE(window.x + window.width, kWideScreenWidth);
    EXPECT_LE(window.y + window.height, kWideScreenHeight);

    // The buttons' width against the distance from one button's middle to the next: the
    // layout's own proportion, whatever the scale.
    const double step = (menu.buttons.back().second - menu.buttons.front().second) / (menu.buttons.size() - 1);
    const int width = BronzeWidthOfButton(screen, window, menu.buttons.back().second, menu.buttonRows.back());
    const double shape = width / step;
    const double drawnShape = kMainButtonWidth / kMainButtonStep;
    EXPECT_NEAR(shape, drawnShape, drawnShape * kShapeSlack)
        << "a button " << width << " wide, " << step << " from the next, in a window " << window.width << " by "
        << window.height;

    // A click on the drawn Quit button presses it: the program ends. It is placed high on the
    // button, where the window's pixels taken for the layout's would be a point of the button
    // above (the picture is drawn smaller than its layout: 720 rows for 768).
    ASSERT_TRUE(FocusProgramWindow(xvfb.GetDisplayName()));
    hand->Click(menu.buttons.back().first, menu.buttons.back().second - menu.buttonRows.back() / 4.0);
    EXPECT_EQ(WaitForTheEnd(60), 0) << "the Quit button was clicked where it is drawn\n" << Errors();
}

} // namespace
} // namespace GAME
