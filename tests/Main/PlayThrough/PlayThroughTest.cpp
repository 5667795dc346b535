// The program as a player meets it: scripts/run in a window, on a virtual screen smaller than
// the window the options ask for (1280 x 720 against 1024 x 768), looked at while it runs. Only
// what a player sees is read: the screen's pixels, where the window lies, and the files the
// program keeps. One run serves every check (a run is the program starting on the demo world
// with Mesa's software renderer).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

// What the run left to look at: the last screen on which the world was drawn, with the window
// where it was then.
struct PlayedRun
{
    int exitCode = -1;
    std::string stderrText;
    XwdScreen screen;
    ProgramWindow window;
    int screensLookedAt = 0;
    int drawnPixels = 0;
    std::filesystem::path userFolder;
};

class PlayThroughTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempFolder>();
        played = std::make_unique<PlayedRun>();
        display = std::make_unique<XvfbDisplay>();
        display->SetFrameBufferFolder(home->Root().string());
        display->SetScreenSize(kScreenWidth, kScreenHeight);
        if (!display->Start())
            return;
        Play();
    }

    static void TearDownTestSuite()
    {
        display.reset();
        played.reset();
        home.reset();
    }

    void SetUp() override
    {
        if (!display->IsRunning())
            GTEST_SKIP() << "no X display: " << display->GetFailure();
        ASSERT_EQ(played->exitCode, 0) << played->stderrText;
        ASSERT_GT(played->window.width, 0) << "the world was never on the screen: " << played->stderrText;
    }

    // "scripts/run --no-build --frames 120" as a user of their own starts it, looking at the
    // screen again and again while it runs.
    static void Play()
    {
        ProgramStart start;
        start.home = home->Root();
        start.display = display->GetDisplayName();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build", "--frames", "120", "/play"};
        start.timeoutSeconds = 300;
        const pid_t child = StartProgram(start);
        if (child < 0)
            return;
        const std::string screenFile = (home->Root() / "Xvfb_screen0").string();
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0) {
            Look(screenFile);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        played->stderrText = ReadTextFile(ProgramErrorsPath(home->Root()));
        played->userFolder = ProgramUserFolder(home->Root());
        if (ended == child && WIFEXITED(status))
            played->exitCode = WEXITSTATUS(status);
    }

    // Keeps the screen when the world is drawn in the program's window: crates in it.
    static void Look(const std::string& screenFile)
    {
        const ProgramWindow window = FindProgramWindow(display->GetDisplayName());
        if (window.width <= 0 || window.height <= 0)
            return;
        XwdScreen screen = ReadXwdScreen(screenFile);
        if (screen.width != kScreenWidth || screen.height != kScreenHeight)
            return;
        ++played->screensLookedAt;
        int crates = 0;
        int drawn = 0;
        for (int y = std::max(0, window.y); y < std::min(screen.height, window.y + window.height); ++y)
            for (int x = std::max(0, window.x); x < std::min(screen.width, window.x + window.width); ++x) {
                const ScreenRgb pixel = PixelAt(screen, x, y);
                crates += IsCrateWood(pixel);
                drawn += pixel.red + pixel.green + pixel.blue > 30;
            }
        // A frame reaches the screen in strips, so a look may catch one half drawn over the
        // last: the fullest picture of the world is kept, the latest of equals.
        if (crates > 50 && drawn >= played->drawnPixels) {
            played->screen = std::move(screen);
            played->window = window;
            played->drawnPixels = drawn;
        }
    }

    // Counts the pixels of the window's part of the screen, in the rectangle given relative to
    // the window, that pass the test.
    template <class Test>
    static int Count(int left, int top, int right, int bottom, Test test)
    {
        const ProgramWindow& w = played->window;
        int count = 0;
        for (int y = std::max(0, w.y + top); y < std::min(played->screen.height, w.y + bottom); ++y)
            for (int x = std::max(0, w.x + left); x < std::min(played->screen.width, w.x + right); ++x)
                count += test(PixelAt(played->screen, x, y));
        return count;
    }

    static std::unique_ptr<TempFolder> home;
    static std::unique_ptr<PlayedRun> played;
    static std::unique_ptr<XvfbDisplay> display;
};

std::unique_ptr<TempFolder> PlayThroughTest::home;
std::unique_ptr<PlayedRun> PlayThroughTest::played;
std::unique_ptr<XvfbDisplay> PlayThroughTest::display;

// The options ask for 1024 x 768; the screen is 720 high. The window keeps to the screen,
// shrunk whole so that the picture keeps its shape, and the world fills it to its bottom row;
// the options still ask for what they asked.
TEST_F(PlayThroughTest, TheWindowFitsTheScreen)
{
    const ProgramWindow& w = played->window;
    EXPECT_GE(w.x, 0);
    EXPECT_GE(w.y, 0);
    EXPECT_LE(w.x + w.width, kScreenWidth);
    EXPECT_LE(w.y + w.height, kScreenHeight);
    EXPECT_EQ(w.width, 1024 * kScreenHeight / 768);
    EXPECT_EQ(w.height, kScreenHeight);
    // Drawn to the edges: the world shows in the window's top and bottom rows (a device taller
    // than its window would leave its top rows unshown, a shorter one the bottom rows unlit).
    const auto drawn = [](const ScreenRgb& p) { return p.red + p.green + p.blue > 30; };
    EXPECT_GT(Count(0, 0, w.width, 1, drawn), w.width / 2);
    EXPECT_GT(Count(0, w.height - 1, w.width, w.height, drawn), w.width / 2);
    const std::filesystem::path options = played->userFolder / "Settings" / "options.txt";
    if (std::filesystem::exists(options)) {
        const std::string text = ReadTextFile(options);
        const size_t at = text.find("resolution");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find("1024 768", at), std::string::npos) << text;
    }
}

// The camera looks at the player's feet, so the hero stands on the middle of the view: its
// tunic's blue is found there, and nowhere far from it.
TEST_F(PlayThroughTest, TheHeroIsDrawnWhereThePlayerStands)
{
    const ProgramWindow& w = played->window;
    const int centreX = w.width / 2;
    const int centreY = w.height / 2;
    const int near = Count(centreX - 80, centreY - 200, centreX + 80, centreY + 40, IsTunicBlue);
    // The world beside the HUD: its toolbar along the bottom and its portrait block, whose mana
    // bar and buttons are blue too, in the lower left.
    const int hudTop = w.height - 75;
    const int everywhere = Count(0, 0, w.width, hudTop, IsTunicBlue) -
                           Count(0, w.height * 7 / 10, w.width * 9 / 20, hudTop, IsTunicBlue);
    EXPECT_GT(near, 300) << "the hero's blue about the middle of the view";
    EXPECT_GE(near * 10, everywhere * 9) << "and only there";
}

// The ground is lit, not washed out: hardly any of the view, most of which is the flagstones
// about the spawn point, is driven to white by the morning sun and sky.
TEST_F(PlayThroughTest, TheGroundIsLitWithoutWashingOut)
{
    const ProgramWindow& w = played->window;
    const int washedOut = Count(0, 0, w.width, w.height, IsWashedOut);
    EXPECT_LT(washedOut, w.width * w.height / 50) << washedOut << " near-white pixels of " << w.width * w.height;
}

} // namespace
} // namespace GAME
