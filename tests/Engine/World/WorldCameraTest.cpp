/*
 * Checks how a WorldCamera derives its view from a target, yaw, pitch and distance, and what it
 * passes on to the sound listener. The tests set the target on a small subclass, call Update to
 * place the camera, then read back the region camera, a ray, a projection or the listener's
 * position. Yaw is zeroed wherever a position is expected, so the numbers can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldCamera.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

// A camera whose target the test moves by hand.
class TargetCamera : public WorldCamera
{
public:
    WorldVec3 GetTarget() const override { return target; }
    // Counts calls, which shows that the public UpdateFromInput reaches this override.
    void UpdateFromInputImpl() override { ++inputs; }
    WorldVec3 target;
    int inputs = 0;
};

std::unique_ptr<Region> MakeRegion()
{
    // Half extents of 1000 keep the targets and cameras of these tests well inside the region. The
    // camera targets hold the raw pointer, so the caller keeps the region alive while it uses
    // them.
    return std::make_unique<Region>(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(),
                                    0, 0);
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(WorldCameraTest, DefaultsAndTheOrbitOffset)
{
    TargetCamera camera;
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), 40.0f);
    EXPECT_FLOAT_EQ(camera.GetCameraPitch(), DegreesToRadians(40.0f));
    EXPECT_FLOAT_EQ(camera.GetCameraYaw(), DegreesToRadians(50.0f));
    EXPECT_FLOAT_EQ(camera.GetCameraFOV(), DegreesToRadians(30.0f));
    EXPECT_FLOAT_EQ(camera.GetCameraFarPlane(), 750.0f);

    // With yaw and pitch at zero the offset is the default distance of 40 along +z; a pitch of 90
    // degrees turns it wholly onto +y.
    camera.SetCameraYaw(0.0f);
    camera.SetCameraPitch(0.0f);
    ExpectNear(camera.GetOffsetFromTarget(), Vec3(0, 0, 40));
    camera.SetCameraPitch(DegreesToRadians(90.0f));
    ExpectNear(camera.GetOffsetFromTarget(), Vec3(0, 40, 0));
    camera.UpdateFromInput();
    EXPECT_EQ(camera.inputs, 1);
}

TEST(WorldCameraTest, UpdatePlacesAndAimsTheCamera)
{
    auto region = MakeRegion();
    TargetCamera camera;
    camera.SetCameraYaw(0.0f);
    camera.SetCameraPitch(0.0f);
    camera.target = WorldVec3(region.get(), Vec3(5, 1, 5));
    // Set through the returned reference. The camera lands at target (5, 1, 5) + offset (0, 2, 0)
    // + orbit (0, 0, 40) = (5, 3, 45). The offset moves the camera but not the aim, so the view
    // runs along (0, -2, -40), slightly downward.
    camera.GetCameraOffset() = Vec3(0, 2, 0);
    camera.Update();
    const Coords& placed = camera.GetRegionCamera().GetCoords();
    ExpectNear(placed.origin, Vec3(5, 3, 45));
    // It looks back at the target.
    ExpectNear((Vec3(5, 1, 5) - placed.origin).Unit(), placed.zAxis);
    EXPECT_FLOAT_EQ(camera.GetRegionCamera().GetFarPlane(), 750.0f);
    EXPECT_EQ(camera.GetCoords().GetRegion(), region.get());
    EXPECT_EQ(camera.GetFrustum(Viewport(0, 0, 64, 64)).GetRegion(), region.get());

    // The ray through the image centre leaves the camera toward the target.
    const WorldRay ray = camera.GetRayThroughImagePoint(Vec2(0.5f, 0.5f), Viewport(0, 0, 64, 64));
    ExpectNear(ray.direction, placed.zAxis);
    // The target lies on the view axis, so it projects to the middle of the 64 pixel width, x =
    // 32.
    const Vec2 centre = camera.Project(WorldVec3(region.get(), Vec3(5, 1, 5)), Viewport(0, 0, 64, 64));
    EXPECT_NEAR(centre.x, 32.0f, 0.5f);
}

TEST(WorldCameraTest, AccelerationEasesNearbyMovesAndJumpsFarOnes)
{
    struct Case
    {
        float targetMove;
        float expectedZ;
    };
    // The view starts at z = 40; the target then moves along z.
    const Case cases[] = {{4.0f, 42.0f}, {12.0f, 52.0f}};
    for (const Case& c : cases)
    {
        auto region = MakeRegion();
        TargetCamera camera;
        camera.SetCameraYaw(0.0f);
        camera.SetCameraPitch(0.0f);
        camera.target = WorldVec3(region.get(), Vec3(0, 0, 0));
        // Settles the view at z = 40 before the acceleration is set, which gives the second Update
        // a known place to start from.
        camera.Update();
        camera.SetAcceleration(0.5f);
        // A move of 4 puts the goal at 44, and an acceleration of 0.5 covers half the way, to 42.
        // A move of 12 puts the goal at 52 and is taken in one step; easing would have stopped at
        // 46.
        camera.target = WorldVec3(region.get(), Vec3(0, 0, c.targetMove));
        camera.Update();
        EXPECT_NEAR(camera.GetRegionCamera().GetCoords().origin.z, c.expectedZ, 1e-3f) << c.targetMove;
    }
}

TEST(WorldCameraTest, ATargetWithoutARegionChangesNothing)
{
    TargetCamera camera;
    // Held by value: a reference could follow the camera, and the comparison below would then
    // prove nothing.
    const Coords before = camera.GetRegionCamera().GetCoords();
    camera.target = WorldVec3(nullptr, Vec3(7, 7, 7));
    camera.Update();
    ExpectNear(camera.GetRegionCamera().GetCoords().origin, before.origin);
    camera.SetListenerPosition(); // no engine, no region: nothing to do
}

class WorldCameraListener : public InitializedEngineFixture
{
};

TEST_F(WorldCameraListener, ListenerSitsAtTheTargetFacingTheFlattenedView)
{
    auto region = MakeRegion();
    TargetCamera camera;
    camera.SetCameraYaw(0.0f);
    // At 45 degrees the view direction is about (0, -0.71, -0.71). Without its y part and back at
    // unit length it is (0, 0, -1), the listener's expected up vector.
    camera.SetCameraPitch(DegreesToRadians(45.0f));
    camera.target = WorldVec3(region.get(), Vec3(3, 0, 4));
    camera.Update();
    camera.SetListenerPosition();
    SoundManager* sound = engine->GetSoundManager();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetEarsPosition().GetRegion(), region.get());
    // The ears sit above the target by the camera lerp value of 5: (3, 0, 4) gives (3, 5, 4).
    ExpectNear(sound->GetEarsPosition().GetRegionPosition(), Vec3(3, sound->GetCameraLerp(), 4));
    EXPECT_FLOAT_EQ(sound->GetCameraLerp(), 5.0f);
    // The listener faces down, its up along the flattened view.
    ExpectNear(sound->GetEarsUp(), Vec3(0, 0, -1));
    ExpectNear(sound->GetEarsFacing(), Vec3(0, -1, 0));
}

} // namespace
} // namespace GAME
