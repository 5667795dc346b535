#include <memory>

#include <gtest/gtest.h>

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
    records.Record(GameEngine::kRecordPath, {{"CameraDistanceDefault", 40.0f}, {"CameraPitchDefault", 40.0f}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    WorldFrustum frustum;
    rules.GetFrustumForPlayer(frustum, WorldVec3(&region, Vec3(10, 0, 20)));
    EXPECT_EQ(frustum.GetRegion(), &region);
    EXPECT_EQ(rules.GetCamera()->GetTarget().GetRegion(), nullptr) << "the main camera stays where it was";
    // The position lies in view; a point far behind the camera does not.
    EXPECT_TRUE(frustum.GetRegionFrustum().ContainsPoint(Vec3(10, 0, 20)));
    const Vec3 behind = Vec3(10, 0, 20) + rules.GetCamera()->GetOffsetFromTarget() * 3.0f;
    EXPECT_FALSE(frustum.GetRegionFrustum().ContainsPoint(behind));

    // Whatever the main camera's zoom, the same view.
    rules.GetCamera()->SetCameraDistance(300.0f);
    rules.GetCamera()->SetCameraPitch(0.2f);
    rules.GetCamera()->Zoom(-10.0f);
    WorldFrustum again;
    rules.GetFrustumForPlayer(again, WorldVec3(&region, Vec3(10, 0, 20)));
    ASSERT_EQ(again.GetRegionFrustum().GetNumPlanes(), frustum.GetRegionFrustum().GetNumPlanes());
    for (unsigned i = 0; i < frustum.GetRegionFrustum().GetNumPlanes(); ++i) {
        EXPECT_EQ(again.GetRegionFrustum().GetPlane(i).normal, frustum.GetRegionFrustum().GetPlane(i).normal) << i;
        EXPECT_EQ(again.GetRegionFrustum().GetPlane(i).distance, frustum.GetRegionFrustum().GetPlane(i).distance)
            << i;
    }

    // A position outside any region gives an empty view.
    WorldFrustum none;
    rules.GetFrustumForPlayer(none, WorldVec3());
    EXPECT_EQ(none.GetRegion(), nullptr);
}

TEST(GameEngineTest, DifficultyNames)
{
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyNormal), "Normal");
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyEpic), "Epic");
    EXPECT_STREQ(GetGameDifficultyAsString(GameDifficultyLegendary), "Legendary");
    EXPECT_STREQ(GetGameDifficultyAsString(static_cast<GameDifficulty>(3)), "Invalid");
    EXPECT_STREQ(GetGameDifficultyAsString(static_cast<GameDifficulty>(-1)), "Invalid");
}

} // namespace GAME
