#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/CrashSignals.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/FramePacer.h"
#include "Main/App/SplashWidget.h"
#include "Main/App/UICursorSet.h"
#include "Main/Menus/MenuManager.h"
#include "Support/ProgramFixture.h"
#include "ScriptedVideoPlayer.h"
#include "Support/NullDevice.h"
#include "Support/RecordingCalls.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// The process's resident memory in bytes, 0 when it cannot be read.
uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t totalPages = 0;
    uint64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    return residentPages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

class MainLoopTest : public ProgramFixture
{
protected:
    // Each pass of the loop moves this clock by the sleeps it asks for.
    FakeClock clock;
    ScriptedVideoPlayer* video = nullptr;

    TestGame* Start(const std::vector<std::string>& arguments = {})
    {
        return StartGame(arguments, [this](TestGame& made) {
            made.clock = &clock;
            auto player = std::make_unique<ScriptedVideoPlayer>();
            video = player.get();
            made.SetVideoPlayer(std::move(player));
        });
    }

    void WriteVideos(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            folder.WriteFile(std::string("install/Videos/") + name, "video");
    }

    std::vector<std::string> OpenedVideos() const
    {
        std::vector<std::string> names;
        for (const ScriptedVideoPlayer::Opened& opened : video->opened)
            names.push_back(opened.fileName + (opened.skippable ? " skippable" : ""));
        return names;
    }

    int RulesUpdates() const { return gGameEngine->GetUpdateCount(); }
};

TEST_F(MainLoopTest, TheFirstPassNeverPresents)
{
    Start();
    RecordingCalls calls;
    game->RunPass();
    EXPECT_EQ(calls.Count("GraphicsEngine::PresentSurface"), 0);
    EXPECT_EQ(RulesUpdates(), 1);
    game->RunPass();
    EXPECT_EQ(calls.Count("GraphicsEngine::PresentSurface"), 1);
    EXPECT_EQ(RulesUpdates(), 2);
    EXPECT_TRUE(game->sleeps.empty());
}

TEST_F(MainLoopTest, AnInactiveWindowSleepsUnlessItServesPlayers)
{
    struct Case
    {
        bool server;
        unsigned players;
        bool sleeps;
    };
    const Case cases[] = {{false, 1, true}, {true, 1, true}, {true, 2, false}, {true, 3, false}};
    Start();
    game->active = false;
    for (const Case& c : cases) {
        if (c.server)
            gEngine->SetAsNetworkServer();
        else
            gEngine->SetAsNetworkStub();
        gEngine->GetGameInfo().SetNumOfPlayers(c.players);
        game->sleeps.clear();
        game->RunPass();
        EXPECT_EQ(game->sleeps, c.sleeps ? std::vector<int>{200} : std::vector<int>{})
            << c.server << " " << c.players;
    }
    gEngine->SetAsNetworkStub();
}

TEST_F(MainLoopTest, FocusPausesGameTimeSoundAndTheEngine)
{
    Start();
    game->RunPass();
    ASSERT_FALSE(IsGameTimePaused());

    game->active = false;
    game->RunPass();
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_TRUE(gEngine->GetIdle());
    EXPECT_TRUE(gEngine->GetSoundManager()->IsPaused());
    // Passes keep running while inactive: game time stands still.
    const int pausedAt = GetGameTime();
    game->RunPass();
    game->RunPass();
    EXPECT_EQ(GetGameTime(), pausedAt);

    game->active = true;
    game->RunPass();
    EXPECT_FALSE(IsGameTimePaused());
    EXPECT_FALSE(gEngine->GetIdle());
    EXPECT_FALSE(gEngine->GetSoundManager()->IsPaused());
}

TEST_F(MainLoopTest, QuittingClosesTheWindowThenTenSoundPassesTenMillisecondsApart)
{
    Start();
    game->RunPass();
    game->Quit();
    EXPECT_EQ(game->GetMenuManager(), nullptr);
    RecordingCalls calls;
    game->sleeps.clear();
    const int updatesBefore = RulesUpdates();

    game->Run();
    EXPECT_EQ(game->sleeps, std::vector<int>(10, 10));
    EXPECT_EQ(calls.Count("SoundManager::Pause"), 1);
    EXPECT_EQ(calls.Count("SoundManager::Update"), 10);
    // The closing pass runs no game frame.
    EXPECT_EQ(RulesUpdates(), updatesBefore);
    EXPECT_EQ(game->GetPassCount(), 1);
}

TEST_F(MainLoopTest, AFrameLimitQuitsAfterThatManyPasses)
{
    Start({"/frames", "3"});
    game->Run();
    EXPECT_EQ(RulesUpdates(), 3);
    EXPECT_EQ(game->GetPassCount(), 4);
    EXPECT_TRUE(game->IsQuitRequested());
}

// A termination signal (or a lost display) quits the loop even while the
// intro videos play.
TEST_F(MainLoopTest, ATerminationRequestQuitsTheLoopAtOnce)
{
    WriteVideos({"KVLogos.bik", "KVCinematic.bik", "KVLegal.bik"});
    Start();
    RequestTermination();
    game->Run();
    ClearTerminationRequest();
    EXPECT_TRUE(game->IsQuitRequested());
    EXPECT_LE(game->GetPassCount(), 2);
    EXPECT_TRUE(game->GetVideoQueue().empty());
    EXPECT_FALSE(game->IsVideoPlaying());
}

TEST_F(MainLoopTest, SplashPicturesReplaceGameFrames)
{
    Start();
    game->ShowSplash("UI/Splash.tex", 0);
    ASSERT_NE(game->GetSplash(), nullptr);
    game->RunPass();
    // Shown for 0 ms: gone after its first pass, which ran no game frame.
    EXPECT_EQ(game->GetSplash(), nullptr);
    EXPECT_EQ(RulesUpdates(), 0);

    game->ShowSplash("UI/First.tex", 100000);
    SplashWidget* first = game->GetSplash();
    game->ShowSplash("UI/Second.tex", 0);
    EXPECT_EQ(game->GetSplash(), first);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(30);
        game->RunPass();
    }
    EXPECT_EQ(game->GetSplash(), first);
    EXPECT_EQ(RulesUpdates(), 0);
}

TEST_F(MainLoopTest, ASplashStepIsCappedAtFortyMilliseconds)
{
    Start();
    game->RunPass();
    game->ShowSplash("UI/Splash.tex", 100);
    // Frames of 500 ms each count 40 ms at most: 100 ms take at least three
    // passes (four when the first step is the frame before the picture).
    int passes = 0;
    while (game->GetSplash() != nullptr && passes < 10) {
        clock.Advance(500);
        game->RunPass();
        ++passes;
    }
    EXPECT_GE(passes, 3);
    EXPECT_LE(passes, 4);
}

TEST_F(MainLoopTest, IntroVideosPlayInOrderAndOnlyKnownPlayersMaySkipThem)
{
    WriteVideos({"KVLogos.bik", "KVCinematic.bik", "KVLegal.bik", "KVWarning.bik"});
    // The marker of a player who has seen the main menu.
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/KV.dhl", "");
    Start();
    EXPECT_EQ(OpenedVideos(), std::vector<std::string>{"KVLogos.bik skippable"});
    game->RunPass();
    EXPECT_EQ(RulesUpdates(), 0);
    EXPECT_FALSE(game->GetCursorSet()->IsShown());
    video->Finish();
    game->RunPass();
    video->Finish();
    game->RunPass();
    EXPECT_EQ(OpenedVideos(),
              (std::vector<std::string>{"KVLogos.bik skippable", "KVCinematic.bik skippable", "KVLegal.bik"}));
    video->Finish();
    game->RunPass();
    // Back to game frames, with the pointer shown again.
    EXPECT_EQ(RulesUpdates(), 1);
    EXPECT_TRUE(game->GetCursorSet()->IsShown());
}

TEST_F(MainLoopTest, WithoutTheMarkerNoIntroVideoCanBeSkipped)
{
    WriteVideos({"KVLogos.bik"});
    Start();
    EXPECT_EQ(OpenedVideos(), std::vector<std::string>{"KVLogos.bik"});
}

TEST_F(MainLoopTest, ChineseLocalesPlayTheWarningFirst)
{
    WriteVideos({"KVLogos.bik", "KVWarning.bik"});
    ScopedEnvironment chinese("LC_ALL", "zh_CN.UTF-8");
    Start();
    EXPECT_EQ(OpenedVideos(), std::vector<std::string>{"KVWarning.bik"});
    video->Finish();
    game->RunPass();
    EXPECT_EQ(OpenedVideos(), (std::vector<std::string>{"KVWarning.bik", "KVLogos.bik"}));
}

TEST_F(MainLoopTest, AMissingVideoIsSkippedAndTheNextStartsOnTheNextPass)
{
    // KVCinematic.bik is missing; KVLegal.bik will not open.
    WriteVideos({"KVLogos.bik", "KVLegal.bik"});
    Start();
    game->QueueVideo("KVLogos.bik", false);
    video->refused = {"KVLegal.bik"};
    video->Finish();
    game->RunPass();
    // The missing one was dropped; this pass played the game.
    EXPECT_EQ(OpenedVideos(), std::vector<std::string>{"KVLogos.bik"});
    EXPECT_EQ(RulesUpdates(), 1);
    game->RunPass();
    EXPECT_EQ(OpenedVideos(), (std::vector<std::string>{"KVLogos.bik", "KVLegal.bik"}));
    game->RunPass();
    EXPECT_EQ(OpenedVideos(), (std::vector<std::string>{"KVLogos.bik", "KVLegal.bik", "KVLogos.bik"}));
    EXPECT_TRUE(game->GetVideoQueue().empty());
}

TEST_F(MainLoopTest, AVideoWaitsWhileTheWindowIsInactive)
{
    WriteVideos({"KVLogos.bik"});
    Start();
    game->RunPass();
    EXPECT_EQ(video->updates, 1);
    EXPECT_EQ(video->renders, 1);

    game->active = false;
    game->RunPass();
    game->RunPass();
    EXPECT_EQ(video->updates, 1);
    EXPECT_EQ(video->renders, 1);
    EXPECT_EQ(video->pauses, std::vector<bool>{true});

    game->active = true;
    game->RunPass();
    EXPECT_EQ(video->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(video->updates, 2);
    EXPECT_EQ(video->renders, 2);
}

TEST_F(MainLoopTest, WidgetsQueuedForDeletionGoAtTheEndOfTheNextGameFrame)
{
    struct Watched : DisplayWidget
    {
        bool* deleted;
        explicit Watched(bool* flag) : deleted(flag) {}
        ~Watched() override { *deleted = true; }
        void Render(GraphicsCanvas&) override {}
    };
    Start();
    bool deleted = false;
    game->QueueWidgetDeletion(new Watched(&deleted));
    EXPECT_FALSE(deleted);
    game->RunPass();
    EXPECT_TRUE(deleted);
}

TEST_F(MainLoopTest, FullScreenFollowsTheOptionAndIsSavedForTheUser)
{
    Start();
    EXPECT_FALSE(game->GetIsFullScreen());
    game->OnWindowSize();
    EXPECT_TRUE(game->GetIsFullScreen());
    EXPECT_TRUE(gEngine->GetOptions()->GetBool(Options::fullscreen));
    std::ifstream saved(UserPath("Settings/options.txt"));
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("fullscreen                = true"), std::string::npos) << text;

    // Each pass applies the option.
    gEngine->GetOptions()->SetBool(Options::fullscreen, false);
    game->RunPass();
    EXPECT_FALSE(game->GetIsFullScreen());
}

TEST_F(MainLoopTest, PrintScreenTakesNumberedScreenshots)
{
    Start();
    EXPECT_EQ(game->CountScreenShots(), -1);
    // The first one makes the folder.
    EXPECT_TRUE(game->TakeScreenShot());
    EXPECT_TRUE(fs::exists(UserPath("Screenshots/screenshot00.jpg")));
    EXPECT_EQ(game->CountScreenShots(), 0);

    // The count stops at the first gap; the next one fills it.
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/Screenshots/screenshot01.jpg", "x");
    folder.WriteFile("docs/My Games/Kestrova - Vorlund/Screenshots/screenshot03.jpg", "x");
    EXPECT_EQ(game->CountScreenShots(), 1);
    InputDevice::ButtonEvent press;
    press.key = 117;
    EXPECT_TRUE(game->HandleKeyEvent(press));
    EXPECT_TRUE(fs::exists(UserPath("Screenshots/screenshot02.jpg")));
    EXPECT_EQ(game->CountScreenShots(), 3);

    InputDevice::ButtonEvent release = press;
    release.released = 1;
    EXPECT_FALSE(game->HandleKeyEvent(release));
    InputDevice::ButtonEvent other;
    other.key = 2;
    EXPECT_FALSE(game->HandleKeyEvent(other));
    EXPECT_FALSE(fs::exists(UserPath("Screenshots/screenshot04.jpg")));
}

TEST_F(MainLoopTest, TenThousandHeadlessFramesKeepResidentMemoryFlat)
{
    // Headless, as the program runs without a display: nobody reads the
    // device's calls, so nothing may pile up frame after frame.
#if defined(TESTS_UNDER_ADDRESS_SANITIZER) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers keep freed memory resident (quarantine, shadow), so growth means nothing here";
#endif
    NullDeviceControl* device = GetNullDevice();
    ASSERT_NE(device, nullptr);
    device->SetRecording(false);
    device->ClearCalls();
    Start();
    for (int pass = 0; pass < 100; ++pass) {
        clock.Advance(16);
        game->RunPass();
    }
    game->sleeps.clear();
    const uint64_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    for (int pass = 0; pass < 10000; ++pass) {
        clock.Advance(16);
        game->RunPass();
        game->sleeps.clear();
    }
    const uint64_t after = ResidentBytes();
    EXPECT_EQ(RulesUpdates(), 10100);
    EXPECT_LT(after, before + (1u << 20)) << "grew by " << (after - before) << " bytes";
    EXPECT_TRUE(device->GetCalls().empty());
    device->SetRecording(true);
}

// The loop's passes on a clock that moves only by what each pass costs and
// by the sleeps the pacer asks for: the passes that start within the span.
TEST(FramePacerTest, PassesStartNoCloserThanTheCapAllows)
{
    struct Case
    {
        const char* what;
        int rate;
        int firstCostMs; // the first pass's cost (a stall)
        int costMs; // every later pass's
        int spanMs;
        int passes;
    };
    const Case cases[] = {
        {"free passes are held to the cap", 60, 0, 0, 1000, 60},
        {"quicker passes still keep to the cap", 60, 10, 10, 1000, 60},
        {"a cap that does not divide a second", 144, 0, 0, 1000, 144},
        {"over two seconds", 75, 0, 0, 2000, 150},
        {"passes slower than their share never sleep", 60, 20, 20, 1000, 50},
        {"much slower ones neither", 60, 30, 30, 1000, 34},
        {"a stall is not made up by a burst", 60, 500, 0, 1000, 31},
        {"no rate is the default's", 0, 0, 0, 1000, FramePacer::kDefaultRate},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetRate(c.rate);
        int64_t now = 0;
        pacer.Start(now);
        int passes = 0;
        while (now < c.spanMs * 1000) {
            now += (passes == 0 ? c.firstCostMs : c.costMs) * 1000;
            ++passes;
            now += pacer.EndPass(now) * 1000;
        }
        EXPECT_EQ(passes, c.passes) << c.what;
    }
}

// The program's own loop on the test's clock, on the main menu: its passes cost
// nothing there, so only the cap holds them back.
TEST_F(MainLoopTest, TheLoopRunsNoMorePassesASecondThanTheDisplayShows)
{
    Start({"/frames", "120"});
    const int cap = game->GetPassRateCap();
    ASSERT_GT(cap, 0);
    const int64_t before = GetPerformanceCounter();
    game->Run();
    const float elapsedMs = ElapsedMilliseconds(before, GetPerformanceCounter());
    ASSERT_EQ(game->GetPassCount(), 121);
    // The pass that closed the window goes straight on to the ten closing
    // sound passes, 10 ms apart; the 120 before it each end in their slot.
    ASSERT_GE(game->sleeps.size(), 10u);
    EXPECT_EQ(std::vector<int>(game->sleeps.end() - 10, game->sleeps.end()), std::vector<int>(10, 10));
    const float pacedMs = elapsedMs - 100.0f;
    EXPECT_GE(pacedMs, 120 * 1000.0f / cap);
    EXPECT_LE(pacedMs, 120 * 1000.0f / cap + 2.0f);
}

} // namespace GAME
