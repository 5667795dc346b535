#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/Math/Triangle.h"
#include "Engine/World/Portal.h"
#include "Streaming/StreamingFixture.h"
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

// A chain of regions far apart on x, each reached from the one before it
// through a doorway at its origin: yard, hall, vault, crypt. The yard also has
// a row of doorways leading nowhere before its doorway to the hall and, after
// that one, a doorway to an annex.
class PortalWalkTest : public StreamingFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StreamingFixture::SetUp());
        const char* const names[] = {"yard", "hall", "vault", "crypt", "annex"};
        for (int i = 0; i < 5; ++i)
        {
            const std::string file = std::string("levels/") + names[i] + ".lvl";
            WriteLevel(file, names[i]);
            regions.push_back(AddRegion(file, IntVec3(1000 * i, 0, 0)));
        }
        NextFrame();
    }

    // `nowhere` doorways to no region, then the yard's doorway to the hall and
    // its doorway to the annex.
    void Link(int nowhere)
    {
        WorldBuilder build(*world);
        const std::vector<Triangle> doorway = {Triangle(Vec3(-2, 0, 0), Vec3(2, 0, 0), Vec3(2, 4, 0)),
                                               Triangle(Vec3(-2, 0, 0), Vec3(2, 4, 0), Vec3(-2, 4, 0))};
        for (int i = 0; i < nowhere; ++i)
            regions[0]->CreatePortal()->SetTriangles(doorway);
        build.Link(regions[0], Coords(), regions[1], Coords());
        build.Link(regions[0], Coords(), regions[4], Coords());
        build.Link(regions[1], Coords(), regions[2], Coords());
        build.Link(regions[2], Coords(), regions[3], Coords());
    }

    // Whether the region's level was asked for (and has arrived).
    static bool Loaded(Region* region)
    {
        region->WaitForLoadingToFinish();
        return region->IsLoadingFinished();
    }

    std::vector<Region*> regions;
};

TEST_F(PortalWalkTest, DoorwaysAreFollowedTwoDeepAndOnlyTheFirst32OfARegion)
{
    // The hall's doorway is the yard's 32nd, the annex's its 33rd.
    ASSERT_NO_FATAL_FAILURE(Link(31));
    const WorldFrustum view(regions[0], BoxView(Vec3(0, 2, 5), 10.0f));
    world->Update({view});
    EXPECT_NE(regions[0]->GetLevel(true), nullptr) << "seen directly: loaded at once";
    EXPECT_TRUE(Loaded(regions[1])) << "one doorway away";
    EXPECT_TRUE(Loaded(regions[2])) << "two doorways away";
    EXPECT_FALSE(Loaded(regions[3])) << "three doorways away";
    EXPECT_FALSE(Loaded(regions[4])) << "behind the 33rd doorway";
}

} // namespace
} // namespace GAME
