/*
 * Checks how a Tile entity is mirrored by a terrain object. When a level has a terrain, adding the
 * entity makes the terrain hold an object for it, moving the entity moves that same object, and
 * removing the entity destroys it; without a terrain the entity works alone. The fixture keeps one
 * region of each kind in a shared world. Pre-loading is passed on from the entity to its object,
 * and the last test compares the class traits with those of a plain actor.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/GridEntrance.h"
#include "Engine/Levels/Level.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/Tile.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// A meadow whose level has a 32 × 32 terrain and a yard whose level has none.
class TileTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only leaves that function, so it is checked here
        // before the regions are used.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // One more than 32 on each side, as 32 cells in a row are bounded by 33 lines.
        meadow->GetLevelPtr()->NewTerrain(33, 33);
        ASSERT_NE(Ground(), nullptr);
        ASSERT_EQ(yard->GetLevelPtr()->GetTerrain(), nullptr);
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        // The set-up runs backwards: the current world is cleared first, then the objects go while
        // the world and engine still exist, then the world unloads, and the engine shuts down
        // last.
        World::SetCurrent(nullptr);
        DestroyAllObjects();
        world.Unload();
        InitializedEngineFixture::TearDown();
    }

    TerrainBase* Ground() { return meadow->GetLevelPtr()->GetTerrain(); }

    // Creates the entity by its class name; callers check for null before using it.
    static Tile* MakeTile()
    {
        return DynamicCast<Tile>(ObjectManager::Get()->CreateObjectFromClassName("Tile"));
    }

    // Whether the terrain holds the tile object in its space near the point.
    bool HoldsNear(const TerrainTile* object, const Vec3& point)
    {
        std::vector<TerrainObject*> found;
        // Narrow in X and Z but 50 up and down, so the height of the ground or tile does not
        // matter.
        Ground()->GetObjectsInBox(found, ABBox(point, Vec3(0.5f, 50, 0.5f)));
        return std::find(found.begin(), found.end(), object) != found.end();
    }

    // Members initialise in this order, before SetUp runs: the builder needs the world, and the
    // regions need the builder.
    World world;
    WorldBuilder build{world};
    Region* meadow = build.Loaded("meadow", IntVec3());
    Region* yard = build.Loaded("yard", IntVec3(500, 0, 0));
};

TEST_F(TileTest, InALevelWithTerrainTheTerrainHoldsItsObjectWhereverItStands)
{
    Tile* tile = MakeTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetTerrainTile(), nullptr);
    Level& level = *meadow->GetLevelPtr();
    const ABBox everywhere(Vec3(16, 0, 16), Vec3(100, 100, 100));
    // A snapshot from before the tile exists, so anything else the terrain holds does not disturb
    // the comparison at the end.
    std::vector<TerrainObject*> before;
    Ground()->GetObjectsInBox(before, everywhere);
    ASSERT_TRUE(level.AddEntity(tile, Coords::FromOrigin(Vec3(10, 0, 12))));
    const TerrainTile* object = tile->GetTerrainTile();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetCoords().origin, Vec3(10, 0, 12)) << "at its region coordinates";
    EXPECT_EQ(object->GetMesh(), tile->GetMeshInstance()->GetMesh());
    EXPECT_TRUE(HoldsNear(object, Vec3(10, 0, 12)));

    // Turned as well as shifted, so that the axes are seen to follow and not just the origin.
    Coords turned = Coords::FromAxisAngle(Vec3(0, 1, 0), 0.5f);
    turned.origin = Vec3(20, 1, 5);
    level.MoveEntity(tile, turned);
    EXPECT_EQ(tile->GetTerrainTile(), object) << "the same object, moved";
    EXPECT_EQ(object->GetCoords().origin, turned.origin);
    EXPECT_EQ(object->GetCoords().xAxis, turned.xAxis);
    EXPECT_FALSE(HoldsNear(object, Vec3(10, 0, 12))) << "taken from the old place";
    EXPECT_TRUE(HoldsNear(object, Vec3(20, 1, 5))) << "put in at the new one";

    level.RemoveEntity(tile);
    EXPECT_EQ(tile->GetTerrainTile(), nullptr);
    std::vector<TerrainObject*> after;
    Ground()->GetObjectsInBox(after, everywhere);
    // Compares whole lists, so it would also notice another object lost or reordered.
    EXPECT_EQ(after, before) << "the terrain destroyed it";
}

TEST_F(TileTest, InALevelWithoutTerrainItIsAnOrdinaryActor)
{
    Tile* tile = MakeTile();
    ASSERT_NE(tile, nullptr);
    Level& level = *yard->GetLevelPtr();
    ASSERT_TRUE(level.AddEntity(tile, Coords::FromOrigin(Vec3(1, 0, 1))));
    EXPECT_EQ(tile->GetTerrainTile(), nullptr);
    // The move must still reach the entity's own coordinates, though there is no object to pass it
    // to.
    level.MoveEntity(tile, Coords::FromOrigin(Vec3(2, 0, 2)));
    EXPECT_EQ(tile->GetTerrainTile(), nullptr);
    EXPECT_EQ(tile->GetCoords().GetRegionCoords().origin, Vec3(2, 0, 2));
    level.RemoveEntity(tile);
    EXPECT_EQ(tile->GetTerrainTile(), nullptr);
}

TEST_F(TileTest, PreLoadReachesTheTerrainObjectOnlyWhenTheActorPreLoads)
{
    Tile* tile = MakeTile();
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(meadow->GetLevelPtr()->AddEntity(tile, Coords::FromOrigin(Vec3(10, 0, 12))));
    TerrainTile* object = tile->GetTerrainTile();
    ASSERT_NE(object, nullptr);
    // The first pre-load, at time 0, starts the interval that the later calls are measured
    // against.
    ASSERT_TRUE(tile->PreLoad(0, true));
    EXPECT_TRUE(object->IsPreLoaded(true));

    // Within the actor's pre-load interval its own pre-load refuses.
    object->Unload();
    // Taken after the unload, so a refused pre-load must leave exactly this value.
    const uint32_t before = object->GetPreLoaded();
    EXPECT_FALSE(tile->PreLoad(10, false));
    EXPECT_EQ(object->GetPreLoaded(), before);
    // Exactly one interval after time 0 is already late enough, so the boundary counts as elapsed.
    EXPECT_TRUE(tile->PreLoad(Entity::kPreLoadInterval, false));
    EXPECT_TRUE(object->IsPreLoaded(false));
    meadow->GetLevelPtr()->RemoveEntity(tile);
}

TEST_F(TileTest, ATileIsPartOfTheLevelAndTheMapButNoObstacle)
{
    struct Case
    {
        const char* className;
        bool occludesPathing;
        bool inMinimap;
        bool partOfLevel;
    };
    // The plain actor is the control: every trait is the opposite of the two tile classes.
    const Case cases[] = {
        {"Actor", true, false, false},
        {"Tile", false, true, true},
        {"GridEntrance", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName(c.className));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->OccludesPathing(), c.occludesPathing);
        EXPECT_EQ(entity->IncludeInMinimap(), c.inMinimap);
        EXPECT_EQ(entity->GetIsPartOfLevel(), c.partOfLevel);
    }
    EXPECT_STREQ(Tile::GetStaticClassInfo().GetParent()->GetName(), "Actor");
    // GridEntrance derives directly from Tile, which explains why its row above matches.
    EXPECT_EQ(GridEntrance::GetStaticClassInfo().GetParent(), &Tile::GetStaticClassInfo());
    Tile* tile = MakeTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetPhysicsType(), PhysicsTypeNone);
}

} // namespace
} // namespace GAME
