/*
 * Checks a rules object's rendering switch, its camera and the frustum it gives for a player, and
 * the names of the difficulties. The camera tests mount a game record first and build the rules
 * object after it, then compare the view against points whose place in or out of sight follows
 * from the camera's own offset or yaw. The rendering test runs one object through a sequence of
 * switches, so the state carries over from row to row.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Display/Viewport.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameDifficulty.h"
#include "Game/Rules/GameEngine.h"
#include "Support/GameRecordWriter.h"

namespace GAME {

TEST(GameEngineTest, RenderingIsOnOnlyOnceEveryReasonLetsGo)
{
    struct Step
    {
        enum Kind { Set, Force } kind;
        bool enabled;
        int reason;
        bool enabledAfter;
    };
    // Rows share one object, so order matters. After the third row reasons 2 and 0 both hold
    // rendering off; releasing 2 leaves 0, and releasing 0 turns it on again. Rows with 4 and -1
    // leave it on because they must not be stored as reasons.
    const Step steps[] = {
        {Step::Set, false, 2, false},
        {Step::Set, true, 1, false}, // another reason's switch
        {Step::Set, false, 0, false},
        {Step::Set, true, 2, false},
        {Step::Set, true, 0, true},
        {Step::Set, false, 4, true},  // no such reason
        {Step::Set, false, -1, true}, // no such reason
        {Step::Set, false, 3, false},
        {Step::Set, false, 1, false},
        {Step::Force, true, 0, true}, // clears every reason
        {Step::Set, true, 3, true},
    };
    GameEngine rules;
    EXPECT_TRUE(rules.IsRenderingEnabled());
    for (const Step& step : steps) {
        if (step.kind == Step::Set)
            rules.SetRenderingEnabled(step.enabled, static_cast<RenderingDisable>(step.reason));
        else
            rules.ForceRenderingEnabled();
        EXPECT_EQ(rules.IsRenderingEnabled(), step.enabledAfter) << step.reason;
    }
}

TEST(GameEngineTest, PlayersFrustumIsTheCameraAimedAtThePosition)
{
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0);
    GameRecordWriter records;
    // Mounted before the rules object is built, so that the camera defaults are there to be read.
    records.Record(GameEngine::kRecordPath, {{"CameraDistanceDefault", 40.0f}, {"CameraPitchDefault", 40.0f}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    WorldFrustum frustum;
    rules.GetFrustumForPlayer(frustum, WorldVec3(&region, Vec3(10, 0, 20)));
    EXPECT_EQ(frustum.GetRegion(), &region);
    EXPECT_EQ(rules.GetCamera()->GetTarget().GetRegion(), nullptr) << "the main camera stays where it was";
    // The position lies in view; a point far behind the camera does not.
    EXPECT_TRUE(frustum.GetRegionFrustum().ContainsPoint(Vec3(10, 0, 20)));
    // One offset from the target reaches the eye, so three offsets end two offsets behind it.
    const Vec3 behind = Vec3(10, 0, 20) + rules.GetCamera()->GetOffsetFromTarget() * 3.0f;
    EXPECT_FALSE(frustum.GetRegionFrustum().ContainsPoint(behind));

    // Whatever the main camera's zoom, the same view.
    rules.GetCamera()->SetCameraDistance(300.0f);
    rules.GetCamera()->SetCameraPitch(0.2f);
    rules.GetCamera()->Zoom(-10.0f);
    WorldFrustum again;
    rules.GetFrustumForPlayer(again, WorldVec3(&region, Vec3(10, 0, 20)));
    // The loop below indexes both frusta by the first one's plane count, so unequal counts must
    // stop the test here.
    ASSERT_EQ(again.GetRegionFrustum().GetNumPlanes(), frustum.GetRegionFrustum().GetNumPlanes());
    for (unsigned i = 0; i < frustum.GetRegionFrustum().GetNumPlanes(); ++i) {
        // Compared exactly, without a tolerance: the same position must go through the same
        // arithmetic, with nothing taken from the main camera's changed distance, pitch or zoom.
        EXPECT_EQ(again.GetRegionFrustum().GetPlane(i).normal, frustum.GetRegionFrustum().GetPlane(i).normal) << i;
        EXPECT_EQ(again.GetRegionFrustum().GetPlane(i).distance, frustum.GetRegionFrustum().GetPlane(i).distance)
            << i;
    }

    // A position outside any region gives an empty view.
    WorldFrustum none;
    rules.GetFrustumForPlayer(none, WorldVec3());
    EXPECT_EQ(none.GetRegion(), nullptr);
}

TEST(GameEngineTest, WithoutCameraDefaultsTheCameraSitsOnItsTargetAndStillSees)
{
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0);
    GameRecordWriter records;
    // The record exists but has neither camera key, which leaves distance and pitch at 0, as
    // asserted below.
    records.Record(GameEngine::kRecordPath, {{"meleeRange", 1.0f}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    GameCamera* camera = rules.GetCamera();
    ASSERT_EQ(camera->GetCameraDistance(), 0.0f);
    ASSERT_EQ(camera->GetCameraPitch(), 0.0f);
    const Vec3 target(10, 2, 20);
    camera->SetTarget(WorldVec3(&region, target));
    camera->Update();

    // The eye is on the target, looking along the orbit towards it.
    const Coords eye = camera->GetRegionCamera().GetCoords();
    // At distance 0 the vector from eye to target has no length, and normalising it would fill the
    // axes with NaN.
    for (const Vec3& axis : {eye.xAxis, eye.yAxis, eye.zAxis, eye.origin})
        ASSERT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z));
    EXPECT_LT((eye.origin - target).Length(), 1e-4f);
    // At pitch 0 the orbit is level, at the camera's yaw.
    const Vec3 alongOrbit = Vec3(std::sin(camera->GetCameraYaw()), 0.0f, std::cos(camera->GetCameraYaw()));
    // The orbit direction points from the target to the eye's side, so what the camera sees lies
    // on the minus side.
    const Vec3 ahead = target - alongOrbit * 10.0f;
    const Vec3 behind = target + alongOrbit * 10.0f;
    EXPECT_NEAR(eye.zAxis.Dot(alongOrbit), -1.0f, 1e-5f);
    WorldFrustum frustum = camera->GetFrustum(Viewport(0, 0, 1024, 768));
    EXPECT_TRUE(frustum.GetRegionFrustum().ContainsPoint(ahead));
    EXPECT_FALSE(frustum.GetRegionFrustum().ContainsPoint(behind));
    const Vec2 centre = camera->Project(WorldVec3(&region, ahead), Viewport(0, 0, 1024, 768));
    // A point straight ahead lands in the middle of the viewport: 1024 / 2 = 512 and 768 / 2 =
    // 384.
    EXPECT_NEAR(centre.x, 512.0f, 0.5f);
    EXPECT_NEAR(centre.y, 384.0f, 0.5f);
}

TEST(GameEngineTest, DifficultyNames)
{
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyNormal), "Normal");
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyEpic), "Epic");
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyLegendary), "Legendary");
    // Values without a name must give a fixed string and not index outside the names.
    EXPECT_STREQ(GetGameDifficultyAsString(static_cast<GameDifficulty>(3)), "Invalid");
    EXPECT_STREQ(GetGameDifficultyAsString(static_cast<GameDifficulty>(-1)), "Invalid");
}

} // namespace GAME
