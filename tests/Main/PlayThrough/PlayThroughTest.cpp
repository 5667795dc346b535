// The program as a player meets it: scripts/run in a window, on a virtual screen smaller than
// the window the options ask for (1280 x 720 against 1024 x 768), looked at while it runs. Only
// what a player sees is read: the screen's pixels, where the window lies, and the files the
// program keeps. One run serves every check (a run is the program starting on the demo world
// with Mesa's software renderer).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Support/ProgramEnvironment.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a top-level window lies on the screen.
struct WindowRect
{
    uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest window shown on the display (the program's: nothing else runs there); none
// (width 0) when no window is shown.
WindowRect FindShownWindow(const std::string& display)
{
    WindowRect found;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return found;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width * geometry->height > found.width * found.height)
                found = WindowRect{children[i], geometry->x, geometry->y, geometry->width, geometry->height};
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return found;
}

struct Pixel
{
    int red;
    int green;
    int blue;
};

Pixel At(const XwdScreen& screen, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * screen.width + x) * 3;
    return Pixel{screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]};
}

// The hero's tunic (2448C0, lit): blue well above red and green. Nothing else of the demo is
// this blue: the pond is blue-green, the ground green and brown, the crates brown.
bool IsHeroBlue(const Pixel& p)
{
    return p.blue > 70 && p.blue > 2 * p.red && p.blue * 4 > p.green * 5;
}

// Crate wood (8C5A2B, lit), as the program's other tests find it.
bool IsCrateWood(const Pixel& p)
{
    return p.red > 60 && p.green * 100 > 45 * p.red && p.green * 100 < 72 * p.red && p.blue * 100 < 45 * p.red;
}

// A pixel the light has driven to white, or nearly: every channel near the top. Nothing of the
// demo is white in itself.
bool IsWashedOut(const Pixel& p)
{
    return p.red >= 235 && p.green >= 235 && p.blue >= 235;
}

// What the run left to look at: the last screen on which the world was drawn, with the window
// where it was then.
struct PlayedRun
{
    int exitCode = -1;
    std::string stderrText;
    XwdScreen screen;
    WindowRect window;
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
        std::filesystem::create_directories(home->Path("config"));
        std::filesystem::create_directories(home->Path("runtime"));
        ::chmod(home->Path("runtime").c_str(), 0700);
        ProgramEnvironment variables;
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
            variables.erase(name);
        variables["HOME"] = home->Root().string();
        variables["XDG_CONFIG_HOME"] = home->Path("config");
        variables["XDG_RUNTIME_DIR"] = home->Path("runtime");
        variables["DISPLAY"] = display->GetDisplayName();
        // OpenAL Soft's silent output, never a sound card.
        variables["ALSOFT_DRIVERS"] = "null";
        variables["BUILD_DIR"] = BUILD_ROOT;
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's software driver leaks from no module a suppression can name; the program's own
        // leaks are checked by its headless runs.
        variables["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
        char** environment = variables.Block();

        const std::string script = std::string(SOURCE_ROOT) + "/scripts/run";
        const std::string errors = home->Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A hung program must not hang the suite.
        const char* argv[] = {"timeout", "300", script.c_str(), "--no-build", "--frames", "120", nullptr};
        pid_t child = -1;
        const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, const_cast<char* const*>(argv),
                                         environment);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return;
        const std::string screenFile = (home->Root() / "Xvfb_screen0").string();
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0) {
            Look(screenFile);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        played->stderrText = ReadText(errors);
        played->userFolder = home->Root() / "Documents" / "My Games" / "Kestrova - Vorlund";
        if (ended == child && WIFEXITED(status))
            played->exitCode = WEXITSTATUS(status);
    }

    // Keeps the screen when the world is drawn in the program's window: crates in it.
    static void Look(const std::string& screenFile)
    {
        const WindowRect window = FindShownWindow(display->GetDisplayName());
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
                const Pixel pixel = At(screen, x, y);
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
        const WindowRect& w = played->window;
        int count = 0;
        for (int y = std::max(0, w.y + top); y < std::min(played->screen.height, w.y + bottom); ++y)
            for (int x = std::max(0, w.x + left); x < std::min(played->screen.width, w.x + right); ++x)
                count += test(At(played->screen, x, y));
        return count;
    }

    static std::unique_ptr<TempFolder> home;
    static std::unique_ptr<PlayedRun> played;
    static std::unique_ptr<XvfbDisplay> display;
};

std::unique_ptr<TempFolder> PlayThroughTest::home;
std::unique_ptr<PlayedRun> PlayThroughTest::played;
std::unique_ptr<XvfbDisplay> PlayThroughTest::display;

// The options ask for 1024 x 768; the screen is 720 high. The window keeps to the screen and
// the world fills it to its bottom row; the options still ask for what they asked.
TEST_F(PlayThroughTest, TheWindowFitsTheScreen)
{
    const WindowRect& w = played->window;
    EXPECT_GE(w.x, 0);
    EXPECT_GE(w.y, 0);
    EXPECT_LE(w.x + w.width, kScreenWidth);
    EXPECT_LE(w.y + w.height, kScreenHeight);
    EXPECT_EQ(w.width, 1024);
    EXPECT_EQ(w.height, kScreenHeight);
    // Drawn to the edges: the world shows in the window's top and bottom rows (a device taller
    // than its window would leave its top rows unshown, a shorter one the bottom rows unlit).
    const auto drawn = [](const Pixel& p) { return p.red + p.green + p.blue > 30; };
    EXPECT_GT(Count(0, 0, w.width, 1, drawn), w.width / 2);
    EXPECT_GT(Count(0, w.height - 1, w.width, w.height, drawn), w.width / 2);
    const std::filesystem::path options = played->userFolder / "Settings" / "options.txt";
    if (std::filesystem::exists(options)) {
        const std::string text = ReadText(options);
        const size_t at = text.find("resolution");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find("1024 768", at), std::string::npos) << text;
    }
}

// The camera looks at the player's feet, so the hero stands on the middle of the view: its
// tunic's blue is found there, and nowhere far from it.
TEST_F(PlayThroughTest, TheHeroIsDrawnWhereThePlayerStands)
{
    const WindowRect& w = played->window;
    const int centreX = w.width / 2;
    const int centreY = w.height / 2;
    const int near = Count(centreX - 80, centreY - 200, centreX + 80, centreY + 40, IsHeroBlue);
    const int everywhere = Count(0, 0, w.width, w.height, IsHeroBlue);
    EXPECT_GT(near, 300) << "the hero's blue about the middle of the view";
    EXPECT_GE(near * 10, everywhere * 9) << "and only there";
}

// The ground is lit, not washed out: hardly any of the view, most of which is the flagstones
// about the spawn point, is driven to white by the morning sun and sky.
TEST_F(PlayThroughTest, TheGroundIsLitWithoutWashingOut)
{
    const WindowRect& w = played->window;
    const int washedOut = Count(0, 0, w.width, w.height, IsWashedOut);
    EXPECT_LT(washedOut, w.width * w.height / 50) << washedOut << " near-white pixels of " << w.width * w.height;
}

} // namespace
} // namespace GAME
