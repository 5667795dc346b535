// scripts/run as a person starts it, on the generated demo data set: headless
// on the Null device, and in a window on OpenGL under a virtual X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Support/DisplayLeakChecks.h"
#include "Support/ProgramEnvironment.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A user of their own: home, settings and runtime folders in a temporary
// folder, no documents folder named, so the program's files land in
// HOME/Documents.
class RunScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home.Path("config"));
        std::filesystem::create_directories(home.Path("runtime"));
        ::chmod(home.Path("runtime").c_str(), 0700);
    }

    // Runs "scripts/run --no-build --frames 30" with the display given (empty
    // for none); the exit status, or -1 when it did not end normally.
    // `whileRunning` is called again and again until the program ends.
    int Run(const std::string& display, const std::function<void()>& whileRunning = {})
    {
        ProgramEnvironment variables;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR", "SDL_VIDEODRIVER",
                                 "SDL_AUDIODRIVER"})
            variables.erase(name);
        variables["HOME"] = home.Root().string();
        variables["XDG_CONFIG_HOME"] = home.Path("config");
        variables["XDG_RUNTIME_DIR"] = home.Path("runtime");
        // The program plays its sounds on OpenAL Soft's silent output, never
        // on a sound card.
        variables["ALSOFT_DRIVERS"] = soundDrivers;
        variables["BUILD_DIR"] = buildDir;
        if (!display.empty())
        {
            variables["DISPLAY"] = display;
            CheckLeaksOnDisplay(variables);
            if (!addedPreload.empty())
                variables["LD_PRELOAD"] += ":" + addedPreload;
        }
        char** environment = variables.Block();

        const std::string script = std::string(SOURCE_ROOT) + "/scripts/run";
        const std::string errors = home.Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A hung program must not hang the suite.
        const char* argv[] = {"timeout", "300", script.c_str(), "--no-build", "--frames", "30", "/play", nullptr};
        pid_t child = -1;
        const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, const_cast<char* const*>(argv),
                                         environment);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, whileRunning ? WNOHANG : 0)) == 0)
        {
            whileRunning();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended != child || !WIFEXITED(status))
            return -1;
        stderrText = ReadText(errors);
        return WEXITSTATUS(status);
    }

    std::filesystem::path UserFolder() const { return home.Root() / "Documents" / "My Games" / "Kestrova - Vorlund"; }

    void ExpectTrackingAndLogs()
    {
        EXPECT_TRUE(std::filesystem::exists(UserFolder() / "Tracking.txt"));
        EXPECT_NE(ReadText(UserFolder() / "log.html").find("<b>Kestrova Log</b>"), std::string::npos);
        EXPECT_EQ(ReadText(UserFolder() / "log.xml").rfind("<?xml", 0), 0u);
    }

    TempFolder home;
    std::string stderrText;
    // OpenAL Soft's outputs the program may open.
    std::string soundDrivers = "null";
    // Where scripts/run finds "bin/Main" and the data set "demo".
    std::string buildDir = BUILD_ROOT;
    // A library the program on a display loads besides the tests' own.
    std::string addedPreload;
};

TEST_F(RunScriptTest, WithoutADisplayItRunsHeadlessAndEndsAfterItsFrames)
{
    ASSERT_EQ(Run(""), 0) << stderrText;
    EXPECT_NE(stderrText.find("no display, running headless on the Null device"), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("no sound output device"), std::string::npos) << stderrText;
    ExpectTrackingAndLogs();
}

TEST_F(RunScriptTest, WithoutASoundDeviceItRunsSilentlyAndEndsAfterItsFrames)
{
    soundDrivers = "nosuchdriver";
    ASSERT_EQ(Run(""), 0) << stderrText;
    ExpectTrackingAndLogs();
    // Said once, so the player knows the silence is not the game's.
    const std::string notice = "no sound output device: running without sound\n";
    const size_t at = stderrText.find(notice);
    ASSERT_NE(at, std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find(notice, at + 1), std::string::npos) << stderrText;
}

// Pixels of crate wood (8C5A2B, lit): green about two thirds of red and blue
// a third, unlike the grey slab, the sky, the yellow loading pie (green near
// red) and the red cursor (green a quarter of red).
int CountCratePixels(const XwdScreen& screen)
{
    int count = 0;
    for (size_t i = 0; i + 2 < screen.rgb.size(); i += 3)
    {
        const float red = screen.rgb[i], green = screen.rgb[i + 1], blue = screen.rgb[i + 2];
        count += red > 60.0f && green > 0.45f * red && green < 0.72f * red && blue < 0.45f * red;
    }
    return count;
}

TEST_F(RunScriptTest, WithADisplayItRunsInAWindowOnOpenGL)
{
    XvfbDisplay display;
    display.SetFrameBufferFolder(home.Root().string());
    if (!display.Start())
        GTEST_SKIP() << "no X display: " << display.GetFailure();
    // The screen is looked at while the program runs: its window, and the
    // world in it, go when it ends.
    int mostCratePixels = 0;
    int distinctColours = 0;
    const std::string screenFile = (home.Root() / "Xvfb_screen0").string();
    const auto look = [&] {
        const XwdScreen screen = ReadXwdScreen(screenFile);
        mostCratePixels = std::max(mostCratePixels, CountCratePixels(screen));
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < screen.rgb.size() && colours.size() < 64; i += 3 * 97)
            colours.insert(uint32_t{screen.rgb[i]} << 16 | uint32_t{screen.rgb[i + 1]} << 8 | screen.rgb[i + 2]);
        distinctColours = std::max(distinctColours, static_cast<int>(colours.size()));
    };
    ASSERT_EQ(Run(display.GetDisplayName(), look), 0) << stderrText;
    EXPECT_GT(mostCratePixels, 50) << "the crates were on the screen";
    EXPECT_GT(distinctColours, 4) << "more than the clear colour";
    EXPECT_EQ(stderrText.find("headless"), std::string::npos) << stderrText;
    ExpectTrackingAndLogs();
}

#if defined(TESTS_UNDER_ADDRESS_SANITIZER)
// A run in a window has its leaks checked with nothing of SDL's, X's or Mesa's suppressed: an SDL
// surface dropped in the program (by a preloaded library, before it starts) fails the run, and
// its report is on the program's error output.
TEST_F(RunScriptTest, WithADisplayALeakThroughSdlFailsTheRun)
{
    XvfbDisplay display;
    if (!display.Start())
        GTEST_SKIP() << "no X display: " << display.GetFailure();
    addedPreload = LEAK_THROUGH_SDL;
    EXPECT_NE(Run(display.GetDisplayName()), 0) << stderrText;
    const size_t report = stderrText.find("ERROR: LeakSanitizer: detected memory leaks");
    ASSERT_NE(report, std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("libSDL2", report), std::string::npos) << stderrText;
    // The only leak is the dropped surface's: the display's libraries leave nothing of their own.
    EXPECT_EQ(stderrText.find("libGL", report), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("libX11", report), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("libdbus", report), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("<unknown module>", report), std::string::npos) << stderrText;
}
#endif

// With nothing to play, a run in a window says so and ends with a failure:
// it is told to stop after its frames, so nobody is there to close a box.
TEST_F(RunScriptTest, WithADisplayAndDamagedLevelsItSaysSoAndEndsWithAFailure)
{
    namespace fs = std::filesystem;
    const fs::path build = home.Path("build");
    fs::create_directories(build);
    fs::create_directory_symlink(fs::path(BUILD_ROOT) / "bin", build / "bin");
    fs::copy(fs::path(BUILD_ROOT) / "demo", build / "demo", fs::copy_options::recursive);
    // The data set's machine settings name the copy as the installation.
    const fs::path registry = build / "demo" / "config" / "Kestrova" / "registry.txt";
    std::string settings = ReadText(registry);
    const std::string original = fs::path(BUILD_ROOT / fs::path("demo")).string();
    const size_t at = settings.find(original);
    ASSERT_NE(at, std::string::npos) << settings;
    settings.replace(at, original.size(), (build / "demo").string());
    std::ofstream(registry, std::ios::binary | std::ios::trunc) << settings;
    const fs::path levels = build / "demo" / "Resources" / "Levels.arc";
    fs::resize_file(levels, fs::file_size(levels) / 2);
    buildDir = build.string();

    XvfbDisplay display;
    if (!display.Start())
        GTEST_SKIP() << "no X display: " << display.GetFailure();
    EXPECT_EQ(Run(display.GetDisplayName()), 1) << stderrText;
    // The file to mend is named: the archive, not the world inside it or the save naming it.
    const std::string named = "the archive \"" + fs::weakly_canonical(levels).string() + "\" cannot be read";
    EXPECT_NE(stderrText.find(named), std::string::npos) << stderrText;
}

} // namespace
} // namespace GAME
