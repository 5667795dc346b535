/*
 * Checks the game camera in four areas: shaking, zooming, the volume in which things before the
 * player turn transparent, and the search for walls next to the target. The shake and zoom
 * fixtures run on a fake clock, and their Frame helper moves that clock, updates the time system
 * and then updates the camera, in that order. Shakes advance through Update, while the zoom
 * advances through UpdateFromInput, so the two helpers are not interchangeable. The noise and wall
 * tests call static functions and need no engine.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Platform/InputBackend.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Options.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Support/EntityTestPeer.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/ScriptedInput.h"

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
        // Time is reset before it is initialized, so a state left by an earlier test does not
        // carry over.
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        engine->GetOptions()->SetBool(Options::cameraShake, true);
        camera.SetTarget(WorldVec3(&region, kTarget));
        // The update places the eye for the new target. BehindEye reads the eye's position, so it
        // needs this to have run.
        camera.Update();
    }
    void TearDown() override
    {
        ResetTimeSystem();
        EngineFixture::TearDown();
    }

    void Frame(int milliseconds)
    {
        // The camera sees the new time only after UpdateTime, so moving the clock alone would
        // change nothing.
        clock.Advance(milliseconds);
        UpdateTime();
        camera.Update();
    }

    // A point the camera sees, and one behind its eye.
    WorldVec3 InView() const { return WorldVec3(const_cast<Region*>(&region), kTarget); }
    // Goes on from the target through the eye and twice that distance further, which puts the
    // point straight behind the view.
    WorldVec3 BehindEye() const
    {
        const Vec3 eye = camera.GetRegionCamera().GetCoords().origin;
        return WorldVec3(const_cast<Region*>(&region), eye + (eye - kTarget) * 2.0f);
    }

    static inline const Vec3 kTarget{10.0f, 0.0f, 20.0f};
    FakeClock clock;
    // Declared before the camera, and so destroyed after it, because the camera's target points at
    // this region.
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
    // Force makes up for a source behind the eye or without a region, but not for the option being
    // off, as the last row shows.
    const Case cases[] = {
        {true, InViewSource, false, true},    {true, BehindSource, false, false}, {true, NoRegionSource, false, false},
        {true, BehindSource, true, true},     {true, NoRegionSource, true, true}, {false, InViewSource, false, false},
        {false, NoRegionSource, true, false},
    };
    for (const Case& c : cases) {
        // Each case has its own camera, since a shake still running from the row before would hide
        // a refused start.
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

// This camera never gets a target and so has no region to judge the view by.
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
    // Three steps of 250 ms leave 750, 500 and 250 ms of the shake. The extra update in each step
    // must not shorten it.
    for (int step : steps) {
        Frame(step);
        // A second update in the same frame sees no time pass.
        camera.Update();
        remaining -= step;
        EXPECT_EQ(camera.GetShakeRemaining(), remaining);
        // The amplitude at the step's start bounds each axis: noise lies
        // within [0.28, 1], so |noise - 0.5| is at most 0.5.
        const float amplitude = static_cast<float>(remaining + step) / 1000.0f * 4.0f;
        // In the first step 750 ms remain, so the amplitude is 1000 / 1000 * 4 = 4 and an axis may
        // move by 2. In the last step it is 500 / 1000 * 4 = 2, for a bound of 1.
        const Vec3& offset = camera.GetCameraOffset();
        for (float axis : {offset.x, offset.y, offset.z})
            EXPECT_LE(std::fabs(axis), 0.5f * amplitude + 1e-5f);
        // The upper bound alone would also pass with no shake at all, so some axis has to have
        // moved.
        EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y) + std::fabs(offset.z), 0.0f);
        // The target moves with the eye.
        const Vec3 target = camera.GetTarget().GetRegionPosition();
        EXPECT_FLOAT_EQ(target.x, kTarget.x + offset.x);
        EXPECT_FLOAT_EQ(target.y, kTarget.y + offset.y);
        EXPECT_FLOAT_EQ(target.z, kTarget.z + offset.z);
    }
    // 250 ms are left and 300 pass, so the shake ends partway through a frame. The offset must
    // then be exactly zero and the target back in place.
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
    // The clock moves on by 500 ms while game time stands still. The later 400 ms bring 1000 down
    // to 600, so the paused time is not taken off afterwards either.
    Frame(500);
    EXPECT_EQ(camera.GetShakeRemaining(), 1000);
    UnpauseGameTime();
    Frame(400);
    EXPECT_EQ(camera.GetShakeRemaining(), 600);
}

TEST(GameCameraNoiseTest, StaysWithinItsRange)
{
    // The arguments run from 0 to 73963 in steps of 37. The lower bound is a little looser than
    // the 0.28 the shake test reasons with.
    for (int i = 0; i < 2000; ++i) {
        const float value = GameCamera::ShakeNoise(static_cast<float>(i * 37));
        EXPECT_GE(value, 0.27f);
        EXPECT_LE(value, 1.0f);
    }
}

// Radians in one degree: multiplying turns degrees into radians, dividing turns the camera's
// angles back into degrees.
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// A camera at distance 10 and pitch 45 degrees zooming between (5, 20) and
// (30, 60), on a system clock the test moves.
class GameCameraZoomTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        // Made here and not as a plain member, so that the camera begins after the engine and the
        // time system and can be released before them.
        camera = std::make_unique<GameCamera>();
        camera->SetCameraDistanceDefault(10.0f);
        camera->SetCameraPitchDefault(45.0f);
        // The reset applies the two defaults set above, so it has to follow them.
        camera->ResetToDefaults(true);
        camera->SetMovementExtents(5.0f, 20.0f, 30.0f, 60.0f);
        camera->UpdateFromInput(); // the zoom's clock starts now
    }
    void TearDown() override
    {
        camera.reset();
        ResetTimeSystem();
        EngineFixture::TearDown();
    }

    // Input is polled once per frame, and this is also what moves the zoom.
    void Frame(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
        camera->UpdateFromInput();
    }
    float Pitch() const { return camera->GetCameraPitch() / kDegrees; }
    float Yaw() const { return camera->GetCameraYaw() / kDegrees; }

    FakeClock clock;
    std::unique_ptr<GameCamera> camera;
};

TEST_F(GameCameraZoomTest, ZoomingGlidesTowardsTheEndsOfTheExtents)
{
    EXPECT_FLOAT_EQ(camera->GetCameraDistance(), 10.0f);
    EXPECT_NEAR(Pitch(), 45.0f, 1e-4f);
    EXPECT_NEAR(Yaw(), 50.0f, 1e-4f);
    EXPECT_NEAR(camera->GetCameraFOV(), 30.0f * kDegrees, 1e-6f);

    // A 250 ms frame covers half of the remaining way, so 40 of them leave next to nothing of the
    // 10 units, well inside the tolerance.
    camera->Zoom(10.0f);
    for (int i = 0; i < 40; ++i)
        Frame(250);
    EXPECT_NEAR(camera->GetCameraDistance(), 20.0f, 0.02f);
    EXPECT_NEAR(Pitch(), 60.0f, 0.05f);
    EXPECT_NEAR(Yaw(), 50.0f, 1e-4f) << "the yaw has one value";

    // From 20 this ends at 5, the near extent, and not at 10: the argument is no distance to
    // travel, and its sign picks the end.
    camera->Zoom(-10.0f);
    for (int i = 0; i < 40; ++i)
        Frame(250);
    EXPECT_NEAR(camera->GetCameraDistance(), 5.0f, 0.02f);
    EXPECT_NEAR(Pitch(), 30.0f, 0.05f);
    EXPECT_NEAR(Yaw(), 50.0f, 1e-4f);
}

TEST_F(GameCameraZoomTest, AFrameMovesAShareOfTheRemainingWayByItsLength)
{
    struct Case
    {
        int milliseconds;
        float distance; // from 10 towards 20
        float pitch;    // from 45 towards 60
    };
    // The share is the frame's length over 500 ms, capped at one half. For 125 ms it is a quarter:
    // 10 + 10 / 4 = 12.5 and 45 + 15 / 4 = 48.75.
    const Case cases[] = {
        {250, 15.0f, 52.5f},   // half the way
        {1000, 15.0f, 52.5f},  // never more than half
        {125, 12.5f, 48.75f},  // a quarter
        {0, 10.0f, 45.0f},
    };
    for (const Case& c : cases) {
        camera->ResetToDefaults(true);
        // The cases share one camera, so the reset undoes the last zoom and this call brings the
        // zoom's clock up to the present before the measured frame.
        camera->UpdateFromInput();
        camera->Zoom(10.0f);
        Frame(c.milliseconds);
        EXPECT_NEAR(camera->GetCameraDistance(), c.distance, 1e-3f) << c.milliseconds;
        EXPECT_NEAR(Pitch(), c.pitch, 1e-3f) << c.milliseconds;
    }
}

TEST_F(GameCameraZoomTest, PausedGameTimeHoldsTheZoomAndDoesNotCountLater)
{
    camera->Zoom(10.0f);
    PauseGameTime();
    Frame(250);
    Frame(5000);
    EXPECT_FLOAT_EQ(camera->GetCameraDistance(), 10.0f);
    UnpauseGameTime();
    // No time passes between the unpausing and this update. Were the 5250 paused milliseconds
    // counted now, the distance would jump halfway, to 15.
    camera->UpdateFromInput();
    EXPECT_FLOAT_EQ(camera->GetCameraDistance(), 10.0f) << "the paused time is not made up for";
    Frame(125);
    EXPECT_NEAR(camera->GetCameraDistance(), 12.5f, 1e-3f);
}

TEST_F(GameCameraZoomTest, DistanceAndPitchStayWithinTheirLimits)
{
    // Both extents reach past the camera's own limits, which hold the distance within 1 to 1000
    // and the pitch within 0 to 89 degrees.
    camera->SetMovementExtents(0.25f, 5000.0f, -20.0f, 120.0f);
    camera->Zoom(10.0f);
    for (int i = 0; i < 60; ++i)
        Frame(250);
    EXPECT_FLOAT_EQ(camera->GetCameraDistance(), 1000.0f);
    EXPECT_NEAR(Pitch(), 89.0f, 1e-4f);
    camera->Zoom(-10.0f);
    for (int i = 0; i < 60; ++i)
        Frame(250);
    EXPECT_FLOAT_EQ(camera->GetCameraDistance(), 1.0f);
    EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
}

TEST_F(GameCameraZoomTest, TheTargetOffsetIsKeptWithinItsBox)
{
    Region region{nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0};
    camera->SetTarget(WorldVec3(&region, Vec3(100, 0, 100)));
    // The box reaches 40 along x and z and 15 along y. The offset becomes (40, -15, -40), which
    // added to (100, 0, 100) gives the position checked below.
    camera->SetTargetOffset(Vec3(55.0f, -30.0f, -41.0f));
    const Vec3 aimed = camera->GetTarget().GetRegionPosition();
    EXPECT_EQ(aimed.x, 140.0f);
    EXPECT_EQ(aimed.y, -15.0f);
    EXPECT_EQ(aimed.z, 60.0f);
    camera->ResetToDefaults(true);
    EXPECT_EQ(camera->GetTarget().GetRegionPosition().x, 100.0f) << "the defaults drop the offset";
}

// The camera keys (Tab and V on SDL's keyboard) held together glide the
// camera back to its defaults.
TEST_F(GameCameraZoomTest, TheTwoResetKeysTogetherBringTheDefaultsBack)
{
    // Borrowed from the backend that the factory hands over, so the test can set keys while the
    // engine side owns the object. It is filled in when the factory runs, hence the null check
    // after Initialize.
    ScriptedInput* input = nullptr;
    engine->SetInputBackendFactory([&input] {
        auto backend = std::make_unique<ScriptedInput>();
        input = backend.get();
        return std::unique_ptr<InputBackend>(std::move(backend));
    });
    Initialize();
    ASSERT_NE(input, nullptr);
    camera->UpdateFromInput();
    camera->Zoom(10.0f);
    for (int i = 0; i < 40; ++i)
        Frame(250);
    ASSERT_NEAR(camera->GetCameraDistance(), 20.0f, 0.02f);

    // Replaces the whole key state, so keys from an earlier press are released and an empty list
    // lets go of them all. The device has to be updated before the camera can see the change.
    auto press = [&](std::initializer_list<uint32_t> keys) {
        input->keyState.fill(0);
        for (uint32_t key : keys)
            input->keyState[key] = 0x80;
        engine->GetInputDevice()->Update();
    };
    press({15});
    Frame(250);
    // The second key comes down as the first goes up. Pressing both in turn must not count as
    // holding them together.
    press({47});
    Frame(250);
    EXPECT_NEAR(camera->GetCameraDistance(), 20.0f, 0.02f) << "one key alone does nothing";
    // The pair is held for a single frame and then released. The camera must still glide the whole
    // way back over the following frames.
    press({15, 47});
    Frame(250);
    press({});
    for (int i = 0; i < 40; ++i)
        Frame(250);
    EXPECT_NEAR(camera->GetCameraDistance(), 10.0f, 0.02f);
    EXPECT_NEAR(Pitch(), 45.0f, 0.05f);
}

TEST_F(GameCameraZoomTest, TheTransparencyVolumeEndsInFrontOfThePlayer)
{
    Region region{nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0};
    GameCamera lost;
    // This camera has no target, so its volume has to stay without a region.
    lost.UpdateTransparencyFrustum(Viewport(0, 0, 1024, 768));
    EXPECT_EQ(lost.GetTransparencyFrustum().GetRegion(), nullptr) << "no region, no volume";

    const Vec3 target(100.0f, 10.0f, 100.0f);
    camera->SetTarget(WorldVec3(&region, target));
    // The volume spans from the eye to the target, so the eye must be placed before the volume is
    // built.
    camera->Update();
    camera->UpdateTransparencyFrustum(Viewport(0, 0, 1024, 768));
    const WorldFrustum& volume = camera->GetTransparencyFrustum();
    ASSERT_EQ(volume.GetRegion(), &region);
    EXPECT_EQ(camera->GetTransparencyHeight(), 0.0f) << "no player";

    // Between eye and target: in up to three units before the (lowered) target.
    const Vec3 eye = camera->GetRegionCamera().GetCoords().origin;
    const Vec3 toEye = (eye - target).Unit();
    // A copy, not a reference: it keeps the volume built without a player for the plane count to
    // be compared with after the next update.
    const Frustum frustum = volume.GetRegionFrustum();
    // Half the distance is 5 units from the target, inside the volume. The point 2 units away is
    // within the three-unit gap, and the last one lies some 40 units beyond the target.
    EXPECT_TRUE(frustum.ContainsPoint(target + toEye * (0.5f * camera->GetCameraDistance())));
    EXPECT_FALSE(frustum.ContainsPoint(target)) << "the player himself never fades";
    EXPECT_FALSE(frustum.ContainsPoint(target + toEye * 2.0f));
    EXPECT_FALSE(frustum.ContainsPoint(eye - toEye * 5.0f * camera->GetCameraDistance()));

    // Following a player, only what stands above his head (lowered target + 3) fades.
    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    camera->SetPlayer(player);
    camera->UpdateTransparencyFrustum(Viewport(0, 0, 1024, 768));
    // The target's height is 10 and the head height is the lowered target plus 3, so 12 means that
    // the target was lowered by 1.
    EXPECT_EQ(camera->GetTransparencyHeight(), 12.0f);
    const Frustum& withPlayer = camera->GetTransparencyFrustum().GetRegionFrustum();
    ASSERT_EQ(withPlayer.GetNumPlanes(), frustum.GetNumPlanes() + 1);
    // The extra plane comes last. Its normal points up and its distance is -12, so a point is on
    // the inner side when y - 12 is not negative.
    const Plane& head = withPlayer.GetPlane(withPlayer.GetNumPlanes() - 1);
    EXPECT_EQ(head.normal, Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(head.distance, -12.0f);
    // The camera lets go of the player before the objects are destroyed, so that it does not keep
    // a pointer to one that is gone.
    camera->SetPlayer(nullptr);
    DestroyAllObjects();
}

// Lattice rows are z from 0, columns x from 0, on floor 0; a grid of 4 x 4
// cells of 1 x 1 x 1 has 9 x 9 points.
TEST(GameCameraWallTest, WallsNextToTheTargetAreFoundOnTheCamerasSideAndCutAtTheLattice)
{
    GridRegion grid(nullptr);
    grid.Resize(4, 1, 4);
    // Writes each of the 81 points, open ones included, so a second drawing leaves nothing of the
    // first. A row of the picture is one z, and a character in it one x.
    auto draw = [&grid](const std::vector<std::string>& rows) {
        for (int lz = 0; lz < 9; ++lz)
            for (int lx = 0; lx < 9; ++lx)
                grid.SetLatticeValue(lx, 0, lz, rows[lz][lx] == '#' ? 1 : 0);
    };
    // A wall along z at lattice x 4 (z 1 to 6), one along x at lattice z 4 (x 3 to 8).
    draw({".........",
          "....#....",
          "....#....",
          "....#....",
          "...######",
          "....#....",
          "....#....",
          ".........",
          "........."});
    const Vec3 target(2.25f, 0.5f, 2.25f); // cell (2, 0, 2): lattice start (4, 0, 4)
    std::vector<Frustum> walls;
    // The direction leads towards +x and +z, so the search starts at lattice (4, 0, 4), where the
    // two drawn walls cross. The wall along z is expected first in the list.
    GameCamera::FindWallsNextToTarget(grid, target, Vec3(0.5f, -0.5f, 0.5f), walls);
    ASSERT_EQ(walls.size(), 2u);
    // Along z: x = 2 +- 1, z from 0.5 - 1 to 3 + 1, one floor tall.
    EXPECT_TRUE(walls[0].ContainsPoint(Vec3(2.0f, 0.5f, 3.9f)));
    // Lattice steps are half a unit, so z 1 to 6 is 0.5 to 3, and the margin of 1 makes it -0.5 to
    // 4. This point sits just inside the low corner, while 4.1 below is just past the far end.
    EXPECT_TRUE(walls[0].ContainsPoint(Vec3(1.1f, 0.1f, -0.4f)));
    EXPECT_FALSE(walls[0].ContainsPoint(Vec3(2.0f, 0.5f, 4.1f)));
    EXPECT_FALSE(walls[0].ContainsPoint(Vec3(2.0f, 1.1f, 2.0f)));
    // Along x: z = 2 +- 1, x from 1.5 - 1 to 4 + 1.
    EXPECT_TRUE(walls[1].ContainsPoint(Vec3(4.9f, 0.5f, 2.0f)));
    // The points 0.6 and 0.4 lie on either side of the near end at 0.5.
    EXPECT_TRUE(walls[1].ContainsPoint(Vec3(0.6f, 0.5f, 2.0f)));
    EXPECT_FALSE(walls[1].ContainsPoint(Vec3(0.4f, 0.5f, 2.0f)));

    // Looking the other way, the searches start at (6, 0, 6): open there.
    walls.clear();
    GameCamera::FindWallsNextToTarget(grid, target, Vec3(-0.5f, -0.5f, -0.5f), walls);
    EXPECT_TRUE(walls.empty());

    // A target in the last cell looking the other way starts outside the
    // lattice; targets beyond it (or above its floors) probe only outside.
    for (const Vec3& outside : {Vec3(4.5f, 0.5f, 4.5f), Vec3(40.0f, 0.5f, -40.0f), Vec3(2.25f, 7.0f, 2.25f)}) {
        walls.clear();
        // Both directions are searched from each target, since they start from different lattice
        // points. The list must stay empty after the two together.
        GameCamera::FindWallsNextToTarget(grid, outside, Vec3(-0.5f, -0.5f, -0.5f), walls);
        GameCamera::FindWallsNextToTarget(grid, outside, Vec3(0.5f, -0.5f, 0.5f), walls);
        EXPECT_TRUE(walls.empty()) << outside.x << " " << outside.y << " " << outside.z;
    }

    // A wall running to the lattice's edge stops there.
    draw({"....#....",
          "....#....",
          "....#....",
          "....#....",
          "....#....",
          "....#....",
          "....#....",
          "....#....",
          "....#...."});
    walls.clear();
    GameCamera::FindWallsNextToTarget(grid, target, Vec3(0.5f, -0.5f, 0.5f), walls);
    // At lattice z 4 this drawing has a single wall point, at x 4, and that is enough for a second
    // entry.
    ASSERT_EQ(walls.size(), 2u) << "the start point also makes a one-point wall along x";
    // Lattice z 0 to 8 is 0 to 4 in units, and with the margin -1 to 5. So 4.9 and -0.9 are inside
    // and 5.1 is outside.
    EXPECT_TRUE(walls[0].ContainsPoint(Vec3(2.0f, 0.5f, 4.9f)));
    EXPECT_TRUE(walls[0].ContainsPoint(Vec3(2.0f, 0.5f, -0.9f)));
    EXPECT_FALSE(walls[0].ContainsPoint(Vec3(2.0f, 0.5f, 5.1f)));
}

} // namespace
} // namespace GAME
