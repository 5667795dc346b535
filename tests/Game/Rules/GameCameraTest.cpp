#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Options.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Game/Rules/GameCamera.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"

namespace GAME {
namespace {

// A camera aimed at a point of a large region, with game time on a clock the
// test moves frame by frame.
class GameCameraShakeTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        engine->GetOptions()->SetBool(Options::cameraShake, true);
        camera.SetTarget(WorldVec3(&region, kTarget));
        camera.Update();
    }
    void TearDown() override
    {
        ResetTimeSystem();
        EngineFixture::TearDown();
    }

    void Frame(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
        camera.Update();
    }

    // A point the camera sees, and one behind its eye.
    WorldVec3 InView() const { return WorldVec3(const_cast<Region*>(&region), kTarget); }
    WorldVec3 BehindEye() const
    {
        const Vec3 eye = camera.GetRegionCamera().GetCoords().origin;
        return WorldVec3(const_cast<Region*>(&region), eye + (eye - kTarget) * 2.0f);
    }

    static inline const Vec3 kTarget{10.0f, 0.0f, 20.0f};
    FakeClock clock;
    Region region{nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0};
    GameCamera camera;
    const Viewport viewport{0, 0, 1024, 768};
};

TEST_F(GameCameraShakeTest, StartsOnlyWithTheOptionOnAndASourceInViewUnlessForced)
{
    enum Source { InViewSource, BehindSource, NoRegionSource };
    struct Case
    {
        bool option;
        Source source;
        bool force;
        bool shakes;
    };
    const Case cases[] = {
        {true, InViewSource, false, true},    {true, BehindSource, false, false}, {true, NoRegionSource, false, false},
        {true, BehindSource, true, true},     {true, NoRegionSource, true, true}, {false, InViewSource, false, false},
        {false, NoRegionSource, true, false},
    };
    for (const Case& c : cases) {
        GameCamera fresh;
        fresh.SetTarget(WorldVec3(&region, kTarget));
        fresh.Update();
        engine->GetOptions()->SetBool(Options::cameraShake, c.option);
        const WorldVec3 source = c.source == InViewSource   ? InView()
                                 : c.source == BehindSource ? BehindEye()
                                                            : WorldVec3();
        fresh.Shake(viewport, 500, 2.0f, source, c.force);
        EXPECT_EQ(fresh.IsShaking(), c.shakes) << c.option << " " << c.source << " " << c.force;
    }
}

TEST_F(GameCameraShakeTest, ACameraWithoutARegionShakesOnlyWhenForced)
{
    GameCamera lost;
    lost.Shake(viewport, 500, 2.0f, InView(), false);
    EXPECT_FALSE(lost.IsShaking());
    lost.Shake(viewport, 500, 2.0f, InView(), true);
    EXPECT_TRUE(lost.IsShaking());
}

TEST_F(GameCameraShakeTest, TheOffsetDiesDownOverTheDurationAndLeavesNothingBehind)
{
    camera.Shake(viewport, 1000, 4.0f, InView(), false);
    ASSERT_TRUE(camera.IsShaking());
    const int steps[] = {250, 250, 250};
    int remaining = 1000;
    for (int step : steps) {
        Frame(step);
        // A second update in the same frame sees no time pass.
        camera.Update();
        remaining -= step;
        EXPECT_EQ(camera.GetShakeRemaining(), remaining);
        // The amplitude at the step's start bounds each axis: noise lies
        // within [0.28, 1], so |noise - 0.5| is at most 0.5.
        const float amplitude = static_cast<float>(remaining + step) / 1000.0f * 4.0f;
        const Vec3& offset = camera.GetCameraOffset();
        for (float axis : {offset.x, offset.y, offset.z})
            EXPECT_LE(std::fabs(axis), 0.5f * amplitude + 1e-5f);
        EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y) + std::fabs(offset.z), 0.0f);
        // The target moves with the eye.
        const Vec3 target = camera.GetTarget().GetRegionPosition();
        EXPECT_FLOAT_EQ(target.x, kTarget.x + offset.x);
        EXPECT_FLOAT_EQ(target.y, kTarget.y + offset.y);
        EXPECT_FLOAT_EQ(target.z, kTarget.z + offset.z);
    }
    Frame(300);
    EXPECT_FALSE(camera.IsShaking());
    EXPECT_EQ(camera.GetCameraOffset().x, 0.0f);
    EXPECT_EQ(camera.GetCameraOffset().y, 0.0f);
    EXPECT_EQ(camera.GetCameraOffset().z, 0.0f);
    EXPECT_EQ(camera.GetTarget().GetRegionPosition().x, kTarget.x);
}

TEST_F(GameCameraShakeTest, PausedGameTimeHoldsTheShake)
{
    camera.Shake(viewport, 1000, 4.0f, InView(), false);
    PauseGameTime();
    Frame(500);
    EXPECT_EQ(camera.GetShakeRemaining(), 1000);
    UnpauseGameTime();
    Frame(400);
    EXPECT_EQ(camera.GetShakeRemaining(), 600);
}

TEST(GameCameraNoiseTest, StaysWithinItsRange)
{
    for (int i = 0; i < 2000; ++i) {
        const float value = GameCamera::ShakeNoise(static_cast<float>(i * 37));
        EXPECT_GE(value, 0.27f);
        EXPECT_LE(value, 1.0f);
    }
}

} // namespace
} // namespace GAME
