// Paths found through the world over the walkable ground of terrain regions.
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

class TerrainPathTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        PathFinder::Destroy();
        ASSERT_NE(PathFinder::Get()->GetPathEngine(), nullptr);
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        World::SetCurrent(engine->GetWorld());
        world.Unload();
        PathFinder::Destroy();
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        InitializedEngineFixture::TearDown();
    }

    // A region whose level is flat ground of 32 x 32 cells.
    Region* Field(const char* name, const IntVec3& offset)
    {
        Region* region = build.Loaded(name, offset, ABBox(Vec3(16, 0, 16), Vec3(16, 16, 16)));
        region->GetLevelPtr()->NewTerrain(33, 33);
        return region;
    }

    std::unique_ptr<Path> Find(const WorldVec3& from, const WorldVec3& to)
    {
        return std::unique_ptr<Path>(world.FindPath(0, from, to, Vec3(), 1.0f, 0.5f, 0.5f, 2.0f, 100000));
    }

    World world;
    WorldBuilder build{world};
};

TEST_F(TerrainPathTest, PathsCrossWalkableGroundAroundItsImpassablePatchIntoTheNextRegion)
{
    Region* yard = Field("yard", IntVec3());
    Region* meadow = Field("meadow", IntVec3(32, 0, 0));
    // A wall of impassable ground across the middle of the yard, 8 wide and
    // 20 deep, with walkable ground all round it.
    Terrain* ground = yard->GetLevelPtr()->GetEditableTerrain();
    ASSERT_NE(ground, nullptr);
    for (int x = 12; x < 20; ++x)
        for (int z = 6; z < 26; ++z)
            ground->SetPassable(x, z, 2);
    for (Region* region : {yard, meadow})
    {
        ASSERT_TRUE(region->GetLevelPtr()->CreatePathMesh());
        EXPECT_TRUE(region->GetLevelPtr()->GetPathMesh().HasMesh());
    }

    const WorldVec3 west(yard, Vec3(4, 0, 16)), east(yard, Vec3(28, 0, 16));
    std::unique_ptr<Path> around = Find(west, east);
    ASSERT_NE(around, nullptr);
    EXPECT_LT((around->GetEnd() - east).Length(), 0.05f);
    // Straight across would be 24; round either end of the wall at least 33.
    EXPECT_GT(around->GetLength(), 33.0f);
    EXPECT_LT(around->GetLength(), 40.0f);

    const WorldVec3 far(meadow, Vec3(8, 0, 16));
    std::unique_ptr<Path> across = Find(east, far);
    ASSERT_NE(across, nullptr);
    EXPECT_LT((across->GetEnd() - far).Length(), 0.05f);
    EXPECT_NEAR(across->GetLength(), 12.0f, 0.3f) << "straight over the border";
}

} // namespace
} // namespace GAME
