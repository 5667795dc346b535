// Path meshes built through the world from what its regions hold (the
// walkable faces of entities and of grid pieces, blocking boxes of static
// entities), and paths found through the world across a doorway.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"
#include "Writers/PhysicsMeshWriter.h"

namespace GAME {
namespace {

// A walkable floor 20 units square around its origin.
class PathSlab : public Entity
{
    GAME_DECLARE_CLASS(PathSlab)

public:
    PathSlab()
    {
        const std::vector<uint8_t> bytes = PhysicsMeshWriter().Square(0.0f, 10.0f, 1).Leaf(0, 2).Write();
        loaded = floor.Initialize(bytes.data(), bytes.size());
    }
    const PhysicsMesh* GetPhysicsMesh() const override { return loaded ? &floor : nullptr; }
    void UpdateBoundingBox() override
    {
        SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, Vec3(10, 0.5f, 10)), false);
    }

    PhysicsMesh floor;
    bool loaded = false;
};
GAME_REGISTER_CLASS(PathSlab, Entity)

// A block that stands in the way of walkers.
class PathPillar : public WorldBlock
{
    GAME_DECLARE_CLASS(PathPillar)

public:
    bool IsStatic() const override { return true; }
    bool OccludesPathing() const override { return true; }
};
GAME_REGISTER_CLASS(PathPillar, WorldBlock)

template <typename T>
T* Place(World& world, const char* className, Region* region, const Vec3& at)
{
    auto* entity = DynamicCast<T>(ObjectManager::Get()->CreateObjectFromClassName(className));
    if (entity == nullptr || !world.AddEntity(entity, WorldCoords(region, Coords::FromOrigin(at)), true))
        return nullptr;
    entity->UpdateBoundingBox();
    return entity;
}

// An engine whose database holds a grid system whose single cell is a floor
// piece, and a world of its own.
class WorldPathTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ArzWriter database;
        database.AddRecord("records\\grid.dbr", ArzRecord(database)
                                                    .Strings("Class", {"GridSystem"})
                                                    .Reals("cellSpacingX", {2.0f})
                                                    .Reals("cellSpacingY", {3.0f})
                                                    .Reals("cellSpacingZ", {4.0f})
                                                    .Strings("wallPieceMidI", {"meshes/floor.msh"}));
        folder.WriteFile("data/database.arz", database.Build());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        PathFinder::Destroy();
        ASSERT_NE(PathFinder::Get()->GetPathEngine(), nullptr);
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        World::SetCurrent(engine->GetWorld());
        world.Unload();
        PathFinder::Destroy();
        if (piece != nullptr)
            engine->GetGraphicsEngine()->UnloadMesh(piece);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        EngineFixture::TearDown();
    }

    // The grid piece: a walkable floor 6 units square a unit under the cell's centre.
    void MakeFloorPiece()
    {
        piece = engine->GetGraphicsEngine()->LoadMesh("meshes/floor.msh");
        ASSERT_NE(piece, nullptr);
        const std::vector<uint8_t> floor = PhysicsMeshWriter().Square(-1.0f, 3.0f, 1).Leaf(0, 2).Write();
        ASSERT_TRUE(const_cast<GraphicsMesh*>(piece)->LoadPhysicsMesh(floor.data(), floor.size()));
    }

    // Writes a level of one grid cell into the data folder.
    void WriteCryptLevel(const std::string& name)
    {
        Level level(nullptr);
        level.NewGrid(1, 1, 1);
        ASSERT_NE(level.GetGridRegion(), nullptr);
        level.GetGridRegion()->SetSystem("records/grid.dbr");
        ASSERT_TRUE(level.Save(name, false));
        level.Unload(false);
    }

    World world;
    WorldBuilder build{world};
    const GraphicsMesh* piece = nullptr;
};

TEST_F(WorldPathTest, ABuildGathersGridFacesAndBlockingBoxesAndUnloadsWhatItLoaded)
{
    ASSERT_NO_FATAL_FAILURE(MakeFloorPiece());
    ASSERT_NO_FATAL_FAILURE(WriteCryptLevel("levels/crypt.lvl"));
    Region* yard = build.Loaded("yard", IntVec3(), ABBox(Vec3(), Vec3(12, 12, 12)));
    yard->GetLevelPtr()->NewTerrain(17, 17); // the ground the pillar stands on
    Region* crypt = world.GetRegion(
        world.AddRegion("levels/crypt.lvl", IntVec3(10, 0, 0), ABBox(Vec3(), Vec3(10, 10, 10)), RegionId()));
    Region* far = world.GetRegion(
        world.AddRegion("levels/crypt.lvl", IntVec3(500, 0, 0), ABBox(Vec3(), Vec3(10, 10, 10)), RegionId()));
    ASSERT_TRUE(crypt && far);
    ASSERT_NE(Place<PathSlab>(world, "PathSlab", yard, Vec3(0, 0, 0)), nullptr);
    PathPillar* pillar = Place<PathPillar>(world, "PathPillar", yard, Vec3(4, 1, 4));
    ASSERT_NE(pillar, nullptr);
    WorldBlock* crate = build.Block(yard, Vec3(-4, 1, -4)); // not static: no blocking box
    ASSERT_NE(crate, nullptr);
    ASSERT_FALSE(crypt->IsLevelLoaded());

    Level* level = yard->GetLevelPtr();
    ASSERT_TRUE(level->CreatePathMesh());
    const std::vector<PathFace>& faces = level->GetPathFaces();
    // Regions are gathered in index order: the yard (0), then the crypt (1).
    const auto from = [&](int32_t index) {
        return std::count_if(faces.begin(), faces.end(), [&](const PathFace& f) { return f.regionIndex == index; });
    };
    EXPECT_EQ(from(0), 4) << "the slab's floor and the yard's ground";
    EXPECT_EQ(std::count_if(faces.begin(), faces.end(),
                            [](const PathFace& f) { return f.regionIndex == 0 && !f.onGeometry; }),
              2)
        << "the yard's ground, one square of two triangles";
    EXPECT_EQ(from(1), 2) << "the crypt's floor piece";
    EXPECT_EQ(faces.size(), 6u) << "nothing from the far region";
    ASSERT_EQ(level->GetBlockingBoxes().size(), 1u) << "the pillar, not the crate";
    EXPECT_EQ(level->GetBlockingBoxes()[0].halfExtents, pillar->half);

    EXPECT_TRUE(level->GetPathMesh().HasMesh());
    EXPECT_TRUE(PathFinder::Get()->HasMesh(&level->GetPathMesh()));
    EXPECT_FALSE(crypt->IsLevelLoaded()) << "loaded for the build only";
    EXPECT_EQ(crypt->GetLevelPtr(), nullptr);
    EXPECT_EQ(far->GetLevelPtr(), nullptr);

    // A crypt already loaded stays loaded.
    ASSERT_NE(crypt->GuaranteedGetLevel(false), nullptr);
    ASSERT_TRUE(level->CreatePathMesh());
    EXPECT_NE(crypt->GetLevelPtr(), nullptr);
}

TEST_F(WorldPathTest, PathsAreFoundThroughTheWorldAcrossADoorway)
{
    // A yard and a cave far below it, each a floor 20 square, with a doorway
    // 8 east of the yard's centre and 8 west of the cave's.
    Region* yard = build.Loaded("yard", IntVec3(), ABBox(Vec3(), Vec3(12, 12, 12)));
    Region* cave = build.Loaded("cave", IntVec3(0, -1000, 0), ABBox(Vec3(), Vec3(12, 12, 12)));
    for (Region* region : {yard, cave})
    {
        ASSERT_NE(Place<PathSlab>(world, "PathSlab", region, Vec3(0, 0, 0)), nullptr);
        ASSERT_TRUE(region->GetLevelPtr()->CreatePathMesh());
    }
    const WorldVec3 from(yard, Vec3(-8, 0, 0)), to(cave, Vec3(8, 0, 0));
    auto find = [&]() {
        return std::unique_ptr<Path>(world.FindPath(0, from, to, Vec3(), 1.0f, 0.5f, 0.5f, 2.0f, 100000));
    };
    EXPECT_EQ(find(), nullptr) << "no way down yet";

    const WorldBuilder::Pair doorway =
        build.Link(yard, Coords::FromOrigin(Vec3(8, 0, 0)), cave, Coords::FromOrigin(Vec3(-8, 0, 0)));
    std::unique_ptr<Path> path = find();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetStart().GetRegion(), yard);
    EXPECT_EQ(path->GetEnd().GetRegion(), cave);
    EXPECT_LT((path->GetEnd() - to).Length(), 0.05f);
    EXPECT_NEAR(path->GetLength(), 32.0f, 0.3f);

    // A position without a region has no path.
    EXPECT_EQ(world.FindPath(0, WorldVec3(), to, Vec3(), 1.0f, 0.5f, 0.5f, 2.0f, 100000), nullptr);
    doorway.back->SetIsOpen(false);
    EXPECT_EQ(find(), nullptr);
}

// A level shipped with a run-time ground and no path mesh, as the data tool
// writes them, gets a path mesh from that ground as it loads; paths are then
// found across it.
TEST_F(WorldPathTest, ALevelShippedWithoutAPathMeshGetsOneFromItsGroundAsItLoads)
{
    {
        Level source(nullptr);
        source.NewTerrain(17, 17);
        ASSERT_TRUE(source.Save("levels/meadow.lvl", true));
        source.Unload(false);
    }
    Region* meadow = world.GetRegion(
        world.AddRegion("levels/meadow.lvl", IntVec3(), ABBox(Vec3(8, 0, 8), Vec3(8, 8, 8)), RegionId()));
    ASSERT_NE(meadow, nullptr);
    Level* level = meadow->GuaranteedGetLevel(false);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetEditableTerrain(), nullptr) << "the ground is in its run-time form";
    EXPECT_TRUE(level->GetPathMesh().HasMesh());
    EXPECT_TRUE(PathFinder::Get()->HasMesh(&level->GetPathMesh()));

    const WorldVec3 from(meadow, Vec3(2, 0, 2)), to(meadow, Vec3(14, 0, 14));
    std::unique_ptr<Path> path(world.FindPath(0, from, to, Vec3(), 1.0f, 0.5f, 0.5f, 2.0f, 100000));
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->GetLength(), 12.0f * std::sqrt(2.0f), 0.3f);
}

} // namespace
} // namespace GAME
