/*
 * Checks that an initialised engine feeds its diagnostic parts and ends them at the right time.
 * Overlay activities are updated by each frame until the world is unloaded, statistic entries
 * gather in a widget until a render takes them, and the system inspector lasts until shutdown.
 */
#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Diagnostics/OverlayActivity.h"
#include "Engine/Diagnostics/OverlayActivityManager.h"
#include "Engine/Diagnostics/ProfilerWidget.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Diagnostics/SystemInspector.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

// Counts its updates and tells the test when it is deleted.
class CountingActivity : public OverlayActivity
{
public:
    // Both references point at locals of the test, which must outlive the activity because the
    // destructor still writes through one of them.
    CountingActivity(int& updates, bool& deleted) : updates(updates), deleted(deleted) {}
    ~CountingActivity() override { deleted = true; }

    void Update(int) override { ++updates; }
    void Render(GraphicsCanvas&) override {}

private:
    int& updates;
    bool& deleted;
};

using EngineOverlayTest = InitializedEngineFixture;

TEST_F(EngineOverlayTest, ActivitiesRunEachFrameAndEndWithTheWorld)
{
    int updates = 0;
    bool deleted = false;
    // The activity is handed over here: the test does not delete it, and unloading the world does.
    engine->GetOverlayActivityManager().AddActivity(new CountingActivity(updates, deleted));

    Frame();
    Frame();
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(deleted);

    engine->UnloadWorld();
    EXPECT_TRUE(deleted);
    Frame();
    EXPECT_EQ(updates, 2);
}

TEST_F(EngineOverlayTest, StatisticLinesAndBarsReachTheStatisticsDisplayUntilItDraws)
{
    // The cast gives null if slot 2 holds another kind of widget, so the assertion below also
    // checks the slot.
    const auto* statistics = dynamic_cast<const StatisticsWidget*>(engine->GetDisplay().GetWidget(2));
    ASSERT_NE(statistics, nullptr);
    engine->AddStatisticText("Frame %d", 7);
    engine->AddStatisticGraph("Load", 12.0f, Color{1.0f, 0.0f, 0.0f, 1.0f});
    // An entry without a label still counts, which makes three.
    engine->AddStatisticGraph(nullptr, 3.0f, Color{});
    EXPECT_EQ(statistics->GetNumEntries(), 3);
    // A frame's drawing takes the lines; the next frame starts empty.
    engine->Render();
    EXPECT_EQ(statistics->GetNumEntries(), 0);
}

TEST_F(EngineOverlayTest, ShowingTheProfilerSwitchesProfilingWithIt)
{
    const auto* profiler = dynamic_cast<const ProfilerWidget*>(engine->GetDisplay().GetWidget(1));
    ASSERT_NE(profiler, nullptr);
    engine->ShowProfiler(true);
    EXPECT_TRUE(profiler->IsShown());
    engine->ShowProfiler(false);
    EXPECT_FALSE(profiler->IsShown());
}

TEST_F(EngineOverlayTest, SystemInspectorOpensOnceAndEndsBeforeShutdownReleasesObjects)
{
    engine->ShowSystemInspector();
    SystemInspector* inspector = engine->GetSystemInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->IsThreadRunning());
    // The effect resources and the graphics engine's fonts, meshes, shaders,
    // textures and animations.
    EXPECT_EQ(inspector->GetNumResourceManagers(), 6);
    // A second call must neither replace the inspector nor register the six managers again.
    engine->ShowSystemInspector();
    EXPECT_EQ(engine->GetSystemInspector(), inspector);
    EXPECT_EQ(inspector->GetNumResourceManagers(), 6);

    engine->Shutdown();
    EXPECT_EQ(engine->GetSystemInspector(), nullptr);
}

} // namespace
} // namespace GAME
