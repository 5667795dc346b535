// Decals, disturbances, grass wind and fog of war asked of the world with a
// world position, on a meadow, a neighbouring field and a far pond.
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Options.h"
#include "Engine/Levels/Level.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Physics/PhysicsGrassWind.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// A decal type the manager never loaded; any address stands for one.
const DecalType* const kFootprint = reinterpret_cast<const DecalType*>(&WorldBuilder::kCube);

// Cubes 100 wide: the meadow at the origin, the field whose origin lies at
// (-64, 0, 32) so that a point's x grows by 64 and its z shrinks by 32 there,
// and the pond far away. Meadow and field have ground and water, the pond
// water only; the cellar is not loaded.
class WorldSurfaceEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Region* region : {meadow, field})
        {
            region->GetLevelPtr()->NewTerrain(17, 17);
            ASSERT_NE(region->GetLevelPtr()->GetTerrain(), nullptr);
            ASSERT_NE(region->GetLevelPtr()->NewWater(), nullptr);
        }
        ASSERT_NE(pond->GetLevelPtr()->NewWater(), nullptr);
        for (Region* region : {meadow, field, pond})
            ASSERT_TRUE(region->IsLevelLoaded());
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        World::SetCurrent(nullptr);
        world.Unload();
        DestroyAllObjects();
    }

    static const TerrainBase& Ground(Region* region) { return *region->GetLevelPtr()->GetTerrain(); }
    static const DecalSet& Decals(Region* region) { return region->GetLevelPtr()->GetDecalSet(); }

    World world;
    WorldBuilder build{world};
    Region* meadow = build.Loaded("meadow", IntVec3(0, 0, 0));
    Region* field = build.Loaded("field", IntVec3(-64, 0, 32));
    Region* pond = build.Loaded("pond", IntVec3(5000, 0, 0));
    Region* cellar = build.Unloaded("cellar", IntVec3(0, -80, 0));
};

TEST_F(WorldSurfaceEffectsTest, PointDisturbanceReachesTheRegionsItTouchesInTheirFrames)
{
    // 10 units inside the meadow's east face: the field's box (x up to -14 in
    // the meadow's frame) is out of reach.
    world.CreatePointDisturbance(WorldVec3(meadow, Vec3(40, 1, 5)), 2.0f, 5.0f, SplashType(2));
    ASSERT_EQ(Ground(meadow).GetGrassDisplacements().size(), 1u);
    const TerrainBase::GrassDisplacement& grass = Ground(meadow).GetGrassDisplacements()[0];
    EXPECT_EQ(Vec3(grass.x, grass.size, grass.z), Vec3(40, 2, 5));
    EXPECT_EQ(grass.strength, 5.0f);
    EXPECT_TRUE(Ground(field).GetGrassDisplacements().empty());

    // On the border both get it, each in its own frame; the size widens the reach.
    world.CreatePointDisturbance(WorldVec3(meadow, Vec3(-16, 0, 0)), 3.0f, 1.0f, SplashTypeNone);
    ASSERT_EQ(Ground(field).GetGrassDisplacements().size(), 1u);
    EXPECT_EQ(Ground(field).GetGrassDisplacements()[0].x, 48.0f);
    EXPECT_EQ(Ground(field).GetGrassDisplacements()[0].z, -32.0f);
    EXPECT_EQ(Ground(meadow).GetGrassDisplacements().size(), 2u);

    // A position without a region touches nothing.
    world.CreatePointDisturbance(WorldVec3(), 1000.0f, 1.0f, SplashTypeNone);
    EXPECT_EQ(Ground(meadow).GetGrassDisplacements().size(), 2u);
}

TEST_F(WorldSurfaceEffectsTest, LineDisturbanceMakesOnePerWholeUnitStoppingShortOfTheEnd)
{
    struct Case
    {
        float length;
        std::vector<float> at; // z of each disturbance
    };
    const Case cases[] = {
        {0.9f, {}},
        {1.0f, {10.0f}},
        {3.5f, {10.0f, 11.0f, 12.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::size_t before = Ground(meadow).GetGrassDisplacements().size();
        world.CreateLineDisturbance(WorldVec3(meadow, Vec3(10, 0, 10)), WorldVec3(meadow, Vec3(10, 0, 10 + c.length)),
                                    2.0f, SplashTypeNone);
        const std::vector<TerrainBase::GrassDisplacement> made(
            Ground(meadow).GetGrassDisplacements().begin() + static_cast<long>(before),
            Ground(meadow).GetGrassDisplacements().end());
        ASSERT_EQ(made.size(), c.at.size());
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            EXPECT_NEAR(made[i].z, c.at[i], 1e-4f);
            EXPECT_EQ(made[i].x, 10.0f);
            EXPECT_EQ(made[i].size, 1.0f);
            EXPECT_EQ(made[i].strength, 2.0f);
        }
    }
    // Ends without a region have no length.
    const std::size_t before = Ground(meadow).GetGrassDisplacements().size();
    world.CreateLineDisturbance(WorldVec3(meadow, Vec3(10, 0, 10)), WorldVec3(), 2.0f, SplashTypeNone);
    EXPECT_EQ(Ground(meadow).GetGrassDisplacements().size(), before);
}

TEST_F(WorldSurfaceEffectsTest, GrassWindReachesEveryLoadedTerrainInItsFrame)
{
    PhysicsGrassWind wind;
    wind.strength = 3.0f;
    wind.radius = 20.0f;
    wind.centreX = 10.0f;
    wind.centreZ = 5.0f;
    wind.directionX = 1.0f;
    world.CreateGrassWind(wind); // no region: nowhere
    EXPECT_TRUE(Ground(meadow).GetGrassWinds().empty());

    wind.region = meadow;
    world.CreateGrassWind(wind);
    ASSERT_EQ(Ground(meadow).GetGrassWinds().size(), 1u);
    ASSERT_EQ(Ground(field).GetGrassWinds().size(), 1u);
    const PhysicsGrassWind& there = Ground(field).GetGrassWinds()[0];
    EXPECT_EQ(there.centreX, 10.0f + 64.0f);
    EXPECT_EQ(there.centreZ, 5.0f - 32.0f);
    EXPECT_EQ(there.strength, 3.0f);
    EXPECT_EQ(there.radius, 20.0f);
    EXPECT_EQ(there.directionX, 1.0f);
    EXPECT_EQ(Ground(meadow).GetGrassWinds()[0].centreX, 10.0f);

    world.RemoveGrassWind();
    EXPECT_TRUE(Ground(meadow).GetGrassWinds().empty());
    EXPECT_TRUE(Ground(field).GetGrassWinds().empty());
}

TEST_F(WorldSurfaceEffectsTest, DecalsGoToTheLoadedLevelUnderThemAndOnTheGround)
{
    // Without an engine there are no options: decals are placed.
    const Coords placement = Coords::FromOrigin(Vec3(20, 3, 20));
    world.PlaceDecal(WorldCoords(meadow, placement), kFootprint, 0x30000u);
    ASSERT_EQ(Decals(meadow).GetNumDecals(), 1);
    EXPECT_EQ(Decals(meadow).GetTypeSlot(Decals(meadow).GetDecal(0).typeSlot).type, kFootprint);
    EXPECT_EQ(Decals(meadow).GetDecal(0).flags, 0x30001u) << "the placement flags above the in-use bit";
    EXPECT_EQ(Decals(meadow).GetDecal(0).position, Vec3(20, 3, 20));

    // No region, a level not loaded: nothing.
    world.PlaceDecal(WorldCoords(), kFootprint, 0);
    world.PlaceDecal(WorldCoords(cellar, placement), kFootprint, 0);
    EXPECT_EQ(cellar->GetLevelPtr(), nullptr);
    EXPECT_EQ(Decals(meadow).GetNumDecals(), 1);

    // A floor 3 below: the decal lies 0.25 above it.
    ASSERT_NE(build.Block(meadow, Vec3(20, -1, 20), Vec3(5, 1, 5)), nullptr); // top at y = 0
    world.PlaceDecalOnGround(WorldCoords(meadow, placement), kFootprint, 7);
    ASSERT_EQ(Decals(meadow).GetNumDecals(), 2);
    EXPECT_NEAR(Decals(meadow).GetDecal(1).position.y, 0.25f, 1e-5f);
    EXPECT_EQ(Decals(meadow).GetDecal(1).position.x, 20.0f);
}

TEST_F(WorldSurfaceEffectsTest, FogClearsOnBothMapsOfEveryRegionNear)
{
    const WorldVec3 gate(meadow, Vec3(10, 0, 40));
    EXPECT_TRUE(world.IsInFog(gate));
    EXPECT_TRUE(world.IsInFog(WorldVec3(meadow, Vec3(2000, 0, 0)))) << "near no region";
    EXPECT_TRUE(world.IsInFog(WorldVec3()));

    world.AddFOWVisibility(gate, 0);
    EXPECT_FALSE(world.IsInFog(gate));
    EXPECT_FALSE(meadow->GetFogOfWar(false)->IsInFog(Vec3(10, 0, 40)));
    EXPECT_FALSE(meadow->GetFogOfWar(true)->IsInFog(Vec3(10, 0, 40)));
    // The field's box is 24 units away: it clears the same spot in its own frame.
    EXPECT_FALSE(field->GetFogOfWar(false)->IsInFog(Vec3(74, 0, 8)));
    EXPECT_FALSE(field->GetFogOfWar(true)->IsInFog(Vec3(74, 0, 8)));
    EXPECT_TRUE(pond->GetFogOfWar(false)->IsInFog(Vec3(10, 0, 40)));
}

// With an engine, its "detailObjects" option decides.
class WorldDecalOptionTest : public EngineFixture
{
protected:
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
        EngineFixture::TearDown();
    }

    World world;
    WorldBuilder build{world};
};

TEST_F(WorldDecalOptionTest, DetailObjectsOffPlacesNone)
{
    Region* meadow = build.Loaded("meadow", IntVec3());
    const WorldCoords at(meadow, Coords::FromOrigin(Vec3(1, 0, 1)));
    engine->GetOptions()->SetBool(Options::detailObjects, false);
    world.PlaceDecal(at, kFootprint, 0);
    EXPECT_EQ(meadow->GetLevelPtr()->GetDecalSet().GetNumDecals(), 0);
    engine->GetOptions()->SetBool(Options::detailObjects, true);
    world.PlaceDecal(at, kFootprint, 0);
    EXPECT_EQ(meadow->GetLevelPtr()->GetDecalSet().GetNumDecals(), 1);
}

// Water needs a device: the same regions' ponds, under an engine.
class WorldWaterRippleTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        WaterTypeManager::Get()->CreateWaterType("Pond");
        for (Region* region : {meadow, field})
        {
            region->GetLevelPtr()->NewTerrain(17, 17);
            Water* water = region->GetLevelPtr()->NewWater();
            ASSERT_NE(water, nullptr);
            WaterLayer* layer = water->AddWaterLayer("Pond", 1.0f);
            ASSERT_NE(layer, nullptr);
            layer->UpdateArea(Vec3(8, 1, 8), 20.0f, true);
            ASSERT_GT(layer->GetNumBlocks(), 0u);
        }
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        World::SetCurrent(nullptr);
        world.Unload();
        DestroyAllObjects();
        WaterTypeManager::Destroy();
        InitializedEngineFixture::TearDown();
    }

    static const WaterRippleSet& Ripples(Region* region) { return region->GetLevelPtr()->GetWater()->GetRippleSet(); }

    World world;
    WorldBuilder build{world};
    Region* meadow = build.Loaded("meadow", IntVec3(0, 0, 0));
    Region* field = build.Loaded("field", IntVec3(-64, 0, 32));
};

TEST_F(WorldWaterRippleTest, PointDisturbanceRipplesTheWaterItTouchesInItsFrame)
{
    world.CreatePointDisturbance(WorldVec3(meadow, Vec3(5, 1.5f, 5)), 2.0f, 5.0f, SplashTypeNone);
    ASSERT_EQ(Ripples(meadow).GetActiveCount(), 1);
    EXPECT_EQ(Ripples(field).GetActiveCount(), 0);
    const WaterRippleSet::WaterRipple& ripple = Ripples(meadow).GetRipple(0);
    EXPECT_NEAR(ripple.position.x, 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(ripple.position.y, 1.01f);
    EXPECT_NEAR(ripple.position.z, 5.0f, 0.2f);
    EXPECT_NEAR(ripple.maximumRadius, 8.0f, 0.2f);

    // (-59, 1, 37) in the meadow's frame is (5, 1, 5) in the field's, out of the meadow's reach.
    world.CreatePointDisturbance(WorldVec3(meadow, Vec3(-59, 1, 37)), 2.0f, 5.0f, SplashTypeNone);
    ASSERT_EQ(Ripples(field).GetActiveCount(), 1);
    EXPECT_NEAR(Ripples(field).GetRipple(0).position.x, 5.0f, 0.2f);
    EXPECT_NEAR(Ripples(field).GetRipple(0).position.z, 5.0f, 0.2f);
    EXPECT_EQ(Ripples(meadow).GetActiveCount(), 1);
}

} // namespace
} // namespace GAME
