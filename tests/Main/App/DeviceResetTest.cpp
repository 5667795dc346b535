// After the render device comes back, the game reloads the regions around
// the player behind a darkened screen with a waiting pie.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameLibrary.h"
#include "Main/App/Game.h"
#include "Main/App/RegionLoadingActivity.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// An engine on the headless device with the loading art, the game rules with
// the game running (not loading), and the application object. System time
// runs on the test's clock.
class DeviceResetTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // The null device control outlives a single test, so it is reset here before use and again
        // at the end of TearDown. Calls recorded by one test then don't show up in the next.
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        // A fatal assertion only leaves the function it is in. Without this wrapper a failed base
        // SetUp would return here and the lines below would run on a half-built engine.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ResetTimeSystem();
        InitializeTimeSystem();
        WriteData("Shaders/BasicTexture.ssh", WritePrimitiveShaderFileForEveryGeneration());
        WriteData("InGameUI/UI_LoadingArt_Grey01.tex",
                  WriteTex(0, std::vector<std::vector<uint8_t>>{WriteSolidDds(64, 64, 90, 90, 90, 255, false)}));
        WriteData("InGameUI/UI_LoadingArt_01.tex",
                  WriteTex(0, std::vector<std::vector<uint8_t>>{WriteSolidDds(64, 64, 255, 0, 0, 255, false)}));
        ASSERT_NO_FATAL_FAILURE(Initialize());
        InitializeObjects();
        // PostDeviceReset does nothing while the game counts as loading, so the flag is cleared
        // here for the tests that expect a reload. OutsidePlayNothingIsInstalled sets it again to
        // check the refusal.
        gGameEngine->SetGameLoading(false);
        game = std::make_unique<Game>();
    }

    void TearDown() override
    {
        // Several tests end in the middle of a fade, with the loading activity still installed.
        // The activities go first, while the game, the rules and the engine still exist.
        ActivityManager::Destroy();
        // The rules let go of the player before it is destroyed, so they never hold a pointer to a
        // dead object.
        if (gGameEngine != nullptr)
            gGameEngine->SetPlayer(nullptr);
        // The player is null in a test that never got through EnterPlay.
        if (player != nullptr)
            ObjectManager::Get()->DestroyObjectEx(player, __FILE__, __LINE__);
        // Flushes the destruction queue without a limit, so nothing is left waiting when
        // ShutdownObjects runs.
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        game.reset();
        ShutdownObjects();
        ResetTimeSystem();
        EngineFixture::TearDown();
        control->Reset();
    }

    // The rules' local player: the game is in play.
    void EnterPlay()
    {
        player = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
        ASSERT_NE(player, nullptr);
        gGameEngine->SetPlayer(player);
    }

    // One game frame of the given length on the system clock.
    void Frame(int milliseconds)
    {
        // The order matters: the clock moves, the time system reads it, and only then do the
        // activities update. An activity that looks at system time therefore sees this frame's
        // time and not the last one's.
        clock.Advance(milliseconds);
        UpdateTime();
        ActivityManager::Get().Update(milliseconds);
    }

    FakeClock clock;
    NullDeviceControl* control = nullptr;
    std::unique_ptr<Game> game;
    Player* player = nullptr;
};

TEST_F(DeviceResetTest, OutsidePlayNothingIsInstalled)
{
    // Adds running and pending activities. A newly posted activity waits in the pending list until
    // the next frame, so counting the running ones alone would give 0 right after a reset.
    const auto Installed = [] {
        return ActivityManager::Get().GetNumActivities() + ActivityManager::Get().GetPendingActivities().size();
    };
    // In the menus: no player.
    game->PostDeviceReset();
    EXPECT_EQ(Installed(), 0u);
    EXPECT_EQ(game->GetRegionLoadingActivity(), nullptr);

    // A player whose game is still loading.
    ASSERT_NO_FATAL_FAILURE(EnterPlay());
    gGameEngine->SetGameLoading(true);
    game->PostDeviceReset();
    EXPECT_EQ(Installed(), 0u);
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());

    gGameEngine->SetGameLoading(false);
    game->PostDeviceReset();
    EXPECT_EQ(Installed(), 1u) << "running from the next frame";
    EXPECT_NE(game->GetRegionLoadingActivity(), nullptr);
}

TEST_F(DeviceResetTest, ASecondResetWhileLoadingOnlyReplacesTheLoader)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlay());
    game->PostDeviceReset();
    RegionLoadingActivity* activity = game->GetRegionLoadingActivity();
    ASSERT_NE(activity, nullptr);
    // 40 frames of 10 ms make 400 ms. With a fade of 1000 ms that is an overlay alpha of 400 /
    // 1000 = 0.4.
    for (int i = 0; i < 40; ++i)
        Frame(10);
    ASSERT_EQ(activity->GetState(), RegionLoadingActivity::FadingIn);
    const RegionLoader* firstLoader = activity->GetLoader();
    ASSERT_NE(firstLoader, nullptr);
    const float alpha = activity->GetOverlayAlpha();
    EXPECT_NEAR(alpha, 0.4f, 1e-5f);

    game->PostDeviceReset();
    // The same activity object goes on: no second one is stacked on top, and its elapsed time
    // stays at 400 ms, so the screen doesn't jump back to bright.
    EXPECT_EQ(game->GetRegionLoadingActivity(), activity);
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 1u);
    EXPECT_EQ(activity->GetState(), RegionLoadingActivity::FadingIn);
    EXPECT_EQ(activity->GetElapsed(), 400);
    EXPECT_FLOAT_EQ(activity->GetOverlayAlpha(), alpha);
    EXPECT_NE(activity->GetLoader(), nullptr);
    // firstLoader is only compared as an address. The second reset replaced that loader, so the
    // pointer must not be followed from here on.
    EXPECT_NE(activity->GetLoader(), firstLoader);
    EXPECT_FALSE(gGameEngine->IsRenderingEnabled());
}

TEST_F(DeviceResetTest, RenderingStaysOffOneFadeThenTheOverlayFadesOut)
{
    // The player stands in no region: the loader has nothing to load and is
    // done at once.
    ASSERT_NO_FATAL_FAILURE(EnterPlay());
    game->PostDeviceReset();
    RegionLoadingActivity* activity = game->GetRegionLoadingActivity();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(gGameEngine->IsRenderingEnabled());

    // The limit of 5000 ms turns a reload that never finishes into a failed expectation instead of
    // an endless loop.
    int now = 0;
    while (gGameEngine->IsRenderingEnabled() == false && now < 5000) {
        Frame(10);
        now += 10;
    }
    // 1020 ms are 102 frames of 10 ms. The first 100 bring the overlay to full darkness, and
    // rendering comes back two frames later, with the overlay still opaque.
    EXPECT_EQ(now, 1020);
    EXPECT_EQ(activity->GetState(), RegionLoadingActivity::FadingOut);
    EXPECT_FLOAT_EQ(activity->GetOverlayAlpha(), 1.0f);

    // 50 frames of 10 ms are half of the 1000 ms fade, so alpha falls from 1 to 0.5. The next 50
    // bring it to 0.
    for (int i = 0; i < 50; ++i)
        Frame(10);
    EXPECT_NEAR(activity->GetOverlayAlpha(), 0.5f, 1e-5f);
    for (int i = 0; i < 50; ++i)
        Frame(10);
    // Exactly one fade time: not finished until it has passed.
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 1u);
    EXPECT_FLOAT_EQ(activity->GetOverlayAlpha(), 0.0f);
    // This frame takes the time past 1000 ms. The activity is removed and the game no longer
    // returns it, which is what allows the reset below to install a new one.
    Frame(10);
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
    EXPECT_EQ(game->GetRegionLoadingActivity(), nullptr);
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());

    // The next reset starts a new reload.
    game->PostDeviceReset();
    EXPECT_NE(game->GetRegionLoadingActivity(), nullptr);
    EXPECT_FALSE(gGameEngine->IsRenderingEnabled());
}

TEST_F(DeviceResetTest, LongFramesCountAsFiftyMilliseconds)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlay());
    game->PostDeviceReset();
    RegionLoadingActivity* activity = game->GetRegionLoadingActivity();
    ASSERT_NE(activity, nullptr);
    // One frame of 700 ms adds only 50 ms to the fade. Counted in full it would put the overlay at
    // 0.7 in a single step, so a long stall would swallow most of the fade.
    Frame(700);
    EXPECT_EQ(activity->GetElapsed(), 50);
    EXPECT_EQ(activity->GetState(), RegionLoadingActivity::FadingIn);
}

TEST_F(DeviceResetTest, ThePieIsDrawnAHundredPixelsFromTheBottomRightCorner)
{
    ASSERT_NO_FATAL_FAILURE(EnterPlay());
    game->PostDeviceReset();
    // Each frame is exactly the 50 ms that a frame may count for, so 10 of them give 500 ms and
    // the overlay is half dark.
    for (int i = 0; i < 10; ++i)
        Frame(50);
    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    // Cleared after the frames, so that the recorded calls are those of Render alone.
    control->ClearCalls();
    game->Render(canvas);

    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_FALSE(draws.empty());
    // The pie is taken to be the last indexed draw, on top of whatever Render drew before it.
    // Anything drawn after it would break this lookup.
    const std::vector<DrawnVertex> vertices = VerticesOf(draws.back());
    ASSERT_FALSE(vertices.empty());
    // The screen position lies in x and z, with y at 0. On a canvas of 1024 by 768 the first
    // vertex would be at (924, 0, 668).
    EXPECT_EQ(vertices[0].position,
              Vec3(static_cast<float>(canvas.GetWidth() - 100), 0.0f, static_cast<float>(canvas.GetHeight() - 100)));
}

} // namespace
} // namespace GAME
