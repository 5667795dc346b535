/*
 * Starts, runs and shuts down the whole program against a test installation and user folder, and
 * checks the order of the steps, the files and registry values left behind, and the exit codes.
 * StartGame leaves a live game that a test can inspect, while RunProgramWith goes from start to
 * end and returns the exit code. Order is watched through RecordingCalls, whose observer reads the
 * program's state at the moment of a call. Cases in which the process itself ends are death tests,
 * which run in a child process. A test that calls Shutdown itself finishes with StopGame(false).
 */
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Diagnostics/Tracker.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/NamedMutex.h"
#include "Engine/Platform/Registry.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/MainUtilities.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Menus/MenuManager.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingCalls.h"

namespace GAME {

namespace fs = std::filesystem;

using ProgramStartupTest = ProgramFixture;

namespace {

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ProgramStartupTest, InitializeBringsTheProgramUpInOrder)
{
    RecordingCalls calls;
    // Both flags start at the value that fails, so the test also fails if the device is never
    // created and the observer never sets them.
    bool windowBeforeDevice = false;
    bool rulesBeforeDevice = true;
    // Runs inside StartGame, at the moment of the recorded call. Afterwards the window and the
    // rules both exist, and their order could no longer be told.
    calls.SetObserver([&](const std::string& call) {
        if (call == "GraphicsEngine::CreateDevice") {
            windowBeforeDevice = game->GetWindow() != nullptr;
            rulesBeforeDevice = gGameEngine != nullptr;
        }
    });
    TestGame* started = StartGame();
    // The window, then the engine's device, then the game library.
    EXPECT_TRUE(windowBeforeDevice);
    EXPECT_FALSE(rulesBeforeDevice);

    // The program's widgets follow the engine's overlays, in this order.
    const Display& display = gEngine->GetDisplay();
    const int count = display.GetNumWidgets();
    // The widgets are counted from the end because the number of engine overlays is left open.
    // With 6 widgets, indices 2 to 5 are checked; fewer than 4 would make the first index
    // negative.
    ASSERT_GE(count, 4);
    EXPECT_EQ(display.GetWidget(count - 4), started);
    EXPECT_EQ(display.GetWidget(count - 3), started->GetCursorSet());
    EXPECT_EQ(display.GetWidget(count - 2), started->GetConsole());
    EXPECT_EQ(display.GetWidget(count - 1), started->GetMenuManager());
    // The console is quiet until a game with a mod begins.
    EXPECT_FALSE(started->GetConsole()->IsEnabled());
    EXPECT_EQ(started->GetConsole()->GetFont(), started->GetUtilityFontStyle());
    EXPECT_NE(started->GetUtilityFontStyle(), nullptr);

    EXPECT_NE(gGameEngine, nullptr);
    // The level when no /map argument is given. The next test passes one and finds it here
    // instead.
    EXPECT_EQ(gEngine->GetGameInfo().GetLevelName(), "max.lvl");
    EXPECT_FALSE(gEngine->IsNetworkEnabled());
    EXPECT_FALSE(gEngine->IsNetworkServer());
    EXPECT_EQ(started->GetViewport().width, 1024);
    EXPECT_EQ(started->GetViewport().height, 768);
    EXPECT_EQ(gEngine->GetNormalSettingsPath(), UserPath("Settings/options.txt"));
    EXPECT_EQ(gEngine->GetDefaultSettingsPath(), "./Settings/defaults.txt");

    // The device comes before the utility style that the widgets use.
    const std::vector<std::string> order = calls.Only({"GraphicsEngine::CreateDevice", "StyleManager::GetStyle"});
    ASSERT_FALSE(order.empty());
    // Only the first entry is fixed, since styles may be fetched several times after the device
    // exists.
    EXPECT_EQ(order.front(), "GraphicsEngine::CreateDevice");
}

TEST_F(ProgramStartupTest, SettingsOfTheInstallationComeBeforeTheUsersAndDataAfterBoth)
{
    // The same name lies in both settings folders with different content, so the text read back
    // tells which folder won. The file mine.txt exists only in the user's folder and shows that
    // this one is searched too.
    folder.WriteFile("install/Settings/both.txt", "installation");
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/Settings/both.txt", "user");
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/Settings/mine.txt", "user");
    folder.WriteFile("install/Database/records.txt", "data");
    StartGame({"/map", "Levels/World/World01.map"});

    std::string path;
    ASSERT_TRUE(game->GetFileSystem().FindFullFilePath("both.txt", path));
    EXPECT_EQ(ReadAll(path), "installation");
    ASSERT_TRUE(game->GetFileSystem().FindFullFilePath("mine.txt", path));
    EXPECT_EQ(ReadAll(path), "user");
    EXPECT_TRUE(game->GetFileSystem().FindFullFilePath("records.txt", path));
    EXPECT_EQ(gEngine->GetFileSystem(), &game->GetFileSystem());
    EXPECT_EQ(gEngine->GetGameInfo().GetLevelName(), "Levels/World/World01.map");
}

TEST_F(ProgramStartupTest, ShutDownFromTheMenusReleasesEverythingAndWritesTracking)
{
    // Has to exist before StartGame so that the game's time runs on the fake clock from the
    // beginning.
    FakeClock clock;
    TestGame* started = StartGame();
    // A start time other than 0 makes the total differ from the end time, so the two lines in the
    // tracking file cannot be confused.
    Tracker::Get()->SetInt(kHeadingGame, "Start Time", 2);
    clock.Advance(9500);
    UpdateTime();
    // Whole seconds, rounded down: a game time of 9500 gives 9, and with the start at 2 the total
    // is 7. The value is read from the game rather than fixed, because starting up may already
    // have used some time.
    const int endTime = GetGameTime() / 1000;
    ASSERT_GE(endTime, 9);

    started->Shutdown();
    EXPECT_EQ(gGameEngine, nullptr);
    EXPECT_EQ(started->GetConsole(), nullptr);
    EXPECT_EQ(started->GetCursorSet(), nullptr);
    EXPECT_EQ(started->GetMenuManager(), nullptr);
    EXPECT_EQ(started->GetWindow(), nullptr);
    EXPECT_EQ(gEngine->GetGraphicsEngine(), nullptr);
    // The engine object outlives Shutdown although its graphics engine is gone, so its display can
    // still be asked. The game object is alive too, but must no longer be listed there.
    const Display& display = gEngine->GetDisplay();
    for (int i = 0; i < display.GetNumWidgets(); ++i)
        EXPECT_NE(display.GetWidget(i), started);

    const std::string tracking = ReadAll(UserPath("Tracking.txt"));
    EXPECT_NE(tracking.find("End Time, " + std::to_string(endTime) + "\n"), std::string::npos) << tracking;
    EXPECT_NE(tracking.find("Total Time, " + std::to_string(endTime - 2) + "\n"), std::string::npos) << tracking;
    StopGame(false);
}

TEST_F(ProgramStartupTest, ShutDownRunsInOrder)
{
    StartGame();
    RecordingCalls calls;
    bool trackedBeforeUnload = false;
    bool rulesAtUnload = false;
    bool widgetsGoneBeforeEngine = false;
    bool rulesGoneBeforeEngine = false;
    bool unloaded = false;
    // The questions have to be asked during the calls: once Shutdown returns, everything is gone
    // and the order cannot be seen. The flags start false, so a call that never comes fails the
    // test.
    calls.SetObserver([&](const std::string& call) {
        // The engine's own shut-down unloads again later: the program's
        // unload is the first.
        if (call == "World::Unload" && !unloaded) {
            unloaded = true;
            trackedBeforeUnload = fs::exists(UserPath("Tracking.txt"));
            rulesAtUnload = gGameEngine != nullptr;
        } else if (call == "GraphicsEngine::~GraphicsEngine") {
            widgetsGoneBeforeEngine = game->GetConsole() == nullptr && game->GetMenuManager() == nullptr;
            rulesGoneBeforeEngine = gGameEngine == nullptr;
        }
    });
    game->Shutdown();
    const std::vector<std::string> order =
        calls.Only({"UniqueIdMap::Destroy", "World::Unload", "GraphicsEngine::~GraphicsEngine"});
    // Guards begin() + 2 and back() below. The first two entries and the last are fixed, while the
    // engine's further unloads may lie between them.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 2),
              (std::vector<std::string>{"UniqueIdMap::Destroy", "World::Unload"}));
    EXPECT_EQ(order.back(), "GraphicsEngine::~GraphicsEngine");
    EXPECT_TRUE(trackedBeforeUnload);
    EXPECT_TRUE(rulesAtUnload);
    EXPECT_TRUE(widgetsGoneBeforeEngine);
    EXPECT_TRUE(rulesGoneBeforeEngine);
    StopGame(false);
}

TEST_F(ProgramStartupTest, TheProgramRunsItsFramesAndEndsNormally)
{
    // A run of the whole program needs a game to play: the demo's data set.
    InstallDemo();
    EXPECT_EQ(RunProgramWith({"/frames", "3"}), 0);
    // RunProgramWith takes the engine down as well, unlike Shutdown alone, after which gEngine can
    // still be used.
    EXPECT_EQ(gEngine, nullptr);
    EXPECT_EQ(gGame, nullptr);
    EXPECT_TRUE(fs::exists(UserPath("Tracking.txt")));
    EXPECT_NE(ReadAll(UserPath("log.html")).find("1.17"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(UserPath("SaveData")));
    EXPECT_TRUE(fs::is_directory(UserPath("Settings")));
    // This program took the updater's lock, and says so.
    EXPECT_EQ(GetLastMutexOwner(), 1u);
}

TEST_F(ProgramStartupTest, HeadlessProgramWithItsOwnWindowRuns)
{
    // The program's own window and sleeps, on the dummy video driver.
    InstallDemo();
    // The factory makes a plain Game, where the factories in other tests make a TestGame, so none
    // of TestGame's replacements take part.
    EXPECT_EQ(RunProgramWith({"/frames", "2"}, [] { return new Game(); }), 0);
    EXPECT_TRUE(fs::exists(UserPath("Tracking.txt")));
}

// The data set says windowed: the first run stays in a window, and the
// options name the device this build draws with.
TEST_F(ProgramStartupTest, FirstRunOptionsAreTheDataSetsOnThisBuildsDevice)
{
    StartGame();
    game->RunPass();
    game->RunPass();
    Options* options = gEngine->GetOptions();
    EXPECT_FALSE(options->GetBool(Options::fullscreen));
    EXPECT_FALSE(game->GetIsFullScreen());
    // Saved by hand because the game is still running. The text is then compared with its padding
    // and line end, so a change in the layout of the options file fails here too.
    options->Save(gEngine->GetNormalSettingsPath());
    const std::string saved = ReadAll(gEngine->GetNormalSettingsPath());
    EXPECT_NE(saved.find("fullscreen                = false\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("device                    = OpenGL\n"), std::string::npos) << saved;
}

TEST_F(ProgramStartupTest, UpdaterInterlock)
{
    struct Case
    {
        bool updaterHoldsLock;
        std::optional<uint32_t> lastOwner;
        int exitCode;
        uint32_t ownerAfter;
    };
    // Here 2 stands for the updater and 1 for a game program. Only a program that gets the lock
    // records itself: in the third row the lock is held and the owner reads 0 before and after,
    // while in the last the lock is free and 2 becomes 1.
    const Case cases[] = {
        {true, 2u, 1, 2u},           // the updater runs: end at once
        {true, 1u, 0, 1u},           // another program holds it: go on
        {true, std::nullopt, 0, 0u}, // nobody recorded: go on
        {false, 2u, 0, 1u},          // free: take it and say so
    };
    for (const Case& c : cases) {
        // The recorded owner and the user folder are cleared for each row. Otherwise the third row
        // would find the owner left by the second, and an old Tracking.txt would hide a run that
        // wrote none.
        Registry::DeleteValue(kBaseGameKey, kLastMutexOwnerValue);
        if (c.lastOwner)
            SetLastMutexOwner(*c.lastOwner);
        fs::remove_all(UserPath(""));
        // Declared inside the loop so that its lock ends with the row. The last row opens the
        // mutex without locking it, and the program must be able to take it.
        NamedMutex updater;
        ASSERT_TRUE(updater.Open("KestrovaPatcher"));
        if (c.updaterHoldsLock) {
            ASSERT_TRUE(updater.TryLock());
        }

        EXPECT_EQ(RunProgramWith({"/frames", "1"}), c.exitCode);
        EXPECT_EQ(GetLastMutexOwner(), c.ownerAfter);
        // Ending at once starts nothing: no user files.
        EXPECT_EQ(fs::exists(UserPath("Tracking.txt")), c.exitCode == 0);
    }
}

TEST_F(ProgramStartupTest, FirstRunCopiesTheBaseGamesSettingsOnce)
{
    // One base file is missing from the user's folder and gets copied; the other, Tools.ini,
    // exists in both with different text, which shows whether it was overwritten.
    folder.WriteFile("docs/My Games/Kestrova/Settings/keybindings.txt", "base bindings");
    folder.WriteFile("docs/My Games/Kestrova/Tools.ini", "tools");
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/Tools.ini", "mine");

    StartGame();
    StopGame();
    EXPECT_EQ(ReadAll(UserPath("Settings/keybindings.txt")), "base bindings");
    // Never over the user's own file.
    EXPECT_EQ(ReadAll(UserPath("Tools.ini")), "mine");
    // Starts at 0 so that a failed read cannot pass for the expected 1.
    uint32_t ranOnce = 0;
    EXPECT_TRUE(Registry::ReadDword(kExpansionKey, "RanOnce", ranOnce));
    EXPECT_EQ(ranOnce, 1u);

    // Later starts copy nothing, even into an empty settings folder.
    fs::remove(UserPath("Settings/keybindings.txt"));
    // The base game's file is still there and the user's copy is gone, so a copy would show if
    // this start made one.
    StartGame();
    StopGame();
    EXPECT_FALSE(fs::exists(UserPath("Settings/keybindings.txt")));
}

TEST_F(ProgramStartupTest, LowDiskSpaceIsOnlyAWarning)
{
    testing::internal::CaptureStderr();
    // RunProgramWith makes the game itself, so a factory is the way to set the free space before
    // the start checks it. The value, 1048576, lies below Game::kLowDiskSpace.
    const int code = RunProgramWith({"/frames", "1"}, [] {
        TestGame* made = new TestGame();
        made->freeSpace = 1024 * 1024;
        return made;
    });
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_NE(shown.find("Kestrova: Vorlund: Text of xtagHardDiskError"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(UserPath("Tracking.txt")));

    // Only one capture of stderr can be active at a time, so the first has to be collected before
    // this one begins.
    testing::internal::CaptureStderr();
    RunProgramWith({"/frames", "1"}, [] {
        TestGame* made = new TestGame();
        // Exactly the limit counts as enough space: the warning is for values below it.
        made->freeSpace = Game::kLowDiskSpace;
        return made;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("xtagHardDiskError"), std::string::npos);
}

TEST_F(ProgramStartupTest, SkippedCompatibilityChecksLetAnyMachineStart)
{
    // Without this setting, the same failing machine ends with the fatal error checked in
    // AMachineThatFailsTheMemoryCheckEndsWithAFatalError.
    WriteDefaults("skipCompatibilityChecks = true\n");
    const int code = RunProgramWith({"/frames", "1"}, [] {
        TestGame* made = new TestGame();
        made->compatible = false;
        return made;
    });
    EXPECT_EQ(code, 0);
}

using ProgramStartupDeathTest = ProgramFixture;

TEST_F(ProgramStartupDeathTest, ASecondProgramEndsWithAFatalError)
{
    // The test's own lock plays the part of the first program. The name differs from the updater's
    // KestrovaPatcher, so the two locks do not affect each other.
    NamedMutex first;
    ASSERT_TRUE(first.Open("Kestrova"));
    ASSERT_TRUE(first.TryLock());
    EXPECT_EXIT(RunProgramWith({}), testing::ExitedWithCode(255), "Fatal Error: Text of tagMenuError37");
}

TEST_F(ProgramStartupDeathTest, AMachineThatFailsTheMemoryCheckEndsWithAFatalError)
{
    EXPECT_EXIT(RunProgramWith({},
                               [] {
                                   TestGame* made = new TestGame();
                                   made->compatible = false;
                                   return made;
                               }),
                testing::ExitedWithCode(255), "Fatal Error: Text of xtagMenuError06");
}

TEST_F(ProgramStartupDeathTest, WithoutTheBaseGameThePlayerIsToldAndTheProgramEnds)
{
    Registry::DeleteValue(kBaseGameKey, kInstallLocationValue);
    // The texts lie in the installation that was not found: plain English.
    EXPECT_EXIT(std::exit(RunProgramWith({})), testing::ExitedWithCode(1),
                "Kestrova: Vorlund: The base game's installation could not be found");
}

TEST_F(ProgramStartupDeathTest, WithoutTheTextsAStartUpErrorStillSaysWhatIsWrong)
{
    // Apart from this removal the setup is that of ASecondProgramEndsWithAFatalError. With no text
    // to look up for the tag, the message falls back to built-in English.
    fs::remove(InstallPath("Text/Text_EN.arc"));
    NamedMutex first;
    ASSERT_TRUE(first.Open("Kestrova"));
    ASSERT_TRUE(first.TryLock());
    EXPECT_EXIT(RunProgramWith({}), testing::ExitedWithCode(255), "Fatal Error: Kestrova: Vorlund is already running");
}

TEST_F(ProgramStartupDeathTest, AWindowThatCannotBeMadeDoesNotStopTheStart)
{
    // The block runs in the child, so the changed environment does not reach the tests that
    // follow. EXPECT_EXIT sees only the exit code and stderr, so both conditions are folded into
    // one code: 0 if the program returned 0 and wrote its tracking file, 1 otherwise.
    EXPECT_EXIT(
        {
            ScopedEnvironment noVideo("SDL_VIDEODRIVER", "no-such-driver");
            ScopedEnvironment noDisplay("DISPLAY", nullptr);
            ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
            InstallDemo();
            const int code = RunProgramWith({"/frames", "2"});
            std::exit(code == 0 && fs::exists(UserPath("Tracking.txt")) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace GAME
