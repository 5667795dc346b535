#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/World/Portal.h"
#include "StreamingFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

constexpr const char* kLoadingThread = "Level Loading Thread";

// A small world as a new user would build it: an outdoor region and a cave far
// below it whose only link is a doorway at z = 10 outside.
class WorldIntegrationTest : public StreamingFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StreamingFixture::SetUp());
        WriteLevel("levels/outside.lvl");
        WriteLevel("levels/cave.lvl", "cave");
        outside = AddRegion("levels/outside.lvl");
        cave = AddRegion("levels/cave.lvl", IntVec3(0, -5000, 0));
        world->BuildConnectivity();
        NextFrame();
    }

    Region* outside = nullptr;
    Region* cave = nullptr;
};

TEST_F(WorldIntegrationTest, ARegionReachedOnlyThroughAPortalLoadsInTheBackground)
{
    // A view 30 units in front of the doorway: near it, not on it.
    const WorldFrustum view(outside, BoxView(Vec3(0, 2, 40), 10.0f));
    world->Update({view});
    cave->WaitForLoadingToFinish();
    EXPECT_FALSE(cave->IsLoadingFinished()) << "nothing leads there yet";
    EXPECT_EQ(nullptr, cave->GetLevel(true));

    WorldBuilder build(*world);
    build.Link(outside, Coords::FromOrigin(Vec3(0, 0, 10)), cave, Coords());
    NextFrame();
    world->Update({view});
    cave->WaitForLoadingToFinish();
    ASSERT_TRUE(cave->IsLoadingFinished());
    ASSERT_TRUE(FinishPostLoad(cave));
    const std::vector<StreamProbe*> probes = Probes(cave);
    ASSERT_EQ(1u, probes.size());
    EXPECT_EQ("cave", probes[0]->state);
    EXPECT_EQ(kLoadingThread, probes[0]->createdOn);
}

} // namespace
} // namespace GAME
