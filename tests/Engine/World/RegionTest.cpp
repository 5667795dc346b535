/*
 * Exercises regions both on their own and inside a world: level ownership and load state,
 * positions relative to other regions, links between neighbours, frustum queries, and the saved
 * record, icon, tint and minimap data. Most tests add regions to the fixture's world by index and
 * then work on the returned pointer, while a standalone region has no world and serves as a quick
 * source of box-shaped frustums. A region in a world gains a usable level in two steps, SetLevel
 * and then PostLoadLevel, and several tests depend on that order. The tint test replaces
 * process-wide managers, so it cleans up around itself.
 */
#include <cstdint>
#include <list>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Sectors/ZoneManager.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Vec2.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EntityTestPeer.h"
#include "Support/TempFolder.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// A box is given as centre and half extents, so this one runs from -50 to 50 on each axis. Two
// regions with this box and offsets 100 apart therefore share a face.
const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

// Borrows a standalone region to turn a box into six planes. The planes are in the same frame as
// the box, so callers must pass the box in the frame of the region they query from.
Frustum BoxFrustum(const ABBox& box)
{
    Region standalone(box);
    Frustum frustum;
    standalone.GetEnclosingFrustum(frustum);
    return frustum;
}

Entity* NewEntity()
{
    return DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity"));
}

class RegionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The world lets go of its regions while the objects made by the test still exist. The
        // world member itself is destroyed only after this method has returned.
        world.Unload();
        DestroyAllObjects();
    }

    World world;
};

TEST_F(RegionTest, StandaloneRegionHoldsAFinishedLevelAtOnce)
{
    Region standalone(kCube);
    EXPECT_FALSE(standalone.GetId().IsInvalid());
    EXPECT_EQ(nullptr, standalone.GetWorld());
    EXPECT_EQ(0, standalone.GetIndex());
    EXPECT_EQ(IntVec3(), standalone.GetOffsetFromWorld());
    ASSERT_NE(nullptr, standalone.GetLevelPtr());
    EXPECT_TRUE(standalone.IsLevelLoaded());
    EXPECT_TRUE(standalone.IsLoadingFinished());
    EXPECT_TRUE(standalone.GetLevelPtr()->GetPostLoadCalled());
    // A second region made from the same box must get a different id, so the id cannot be derived
    // from the box.
    EXPECT_NE(Region(kCube).GetId(), standalone.GetId());

    // Entities go straight into its level.
    Entity* entity = NewEntity();
    ASSERT_TRUE(standalone.AddEntity(entity, WorldCoords(&standalone, Coords::FromOrigin(Vec3(1, 2, 3))), true));
    EXPECT_TRUE(standalone.GetLevelPtr()->HasEntity(entity));
    standalone.RemoveEntity(entity);
    // Removal has to undo both sides of the link: the entity's pointer to its region and the
    // level's record of the entity.
    EXPECT_EQ(nullptr, entity->GetRegion());
    EXPECT_FALSE(standalone.GetLevelPtr()->HasEntity(entity));
}

TEST_F(RegionTest, WorldRegionStartsWithoutALevelAndTakesOneThroughSetLevel)
{
    // AddRegion returns the index that GetRegion takes. The id passed here is the invalid one, and
    // the next check shows that the region receives a valid id in its place.
    Region* region = world.GetRegion(world.AddRegion("a.lvl", IntVec3(), kCube, RegionId()));
    EXPECT_FALSE(region->GetId().IsInvalid());
    EXPECT_EQ(nullptr, region->GetLevel(false));
    EXPECT_FALSE(region->IsLevelLoaded());
    EXPECT_FALSE(region->IsLoadingFinished());
    // With no level to finish, post-loading reports false instead of failing harder.
    EXPECT_FALSE(region->PostLoadLevel(false));

    // A level not yet finished: there, but not loaded until its post-load.
    const RegionId before = region->GetId();
    Level* level = new Level(region);
    level->NewSpace(Vec2(10, 20));
    region->SetLevel(level);
    // Installing a level gives the region a new id, so an id remembered from before SetLevel no
    // longer matches.
    EXPECT_NE(before, region->GetId());
    // The region also takes its half extents from the level, replacing those of kCube that it was
    // added with.
    EXPECT_EQ(level->GetBoundingBox().halfExtents, region->GetBoundingBox().halfExtents);
    // The two questions differ between SetLevel and PostLoadLevel: loading is finished as soon as
    // the level is in place, but the level counts as loaded only after its post-load has run.
    EXPECT_TRUE(region->IsLoadingFinished());
    EXPECT_FALSE(region->IsLevelLoaded());
    ASSERT_TRUE(region->PostLoadLevel(false));
    EXPECT_TRUE(region->IsLevelLoaded());
    EXPECT_TRUE(region->PostLoadLevel(false)); // already ran
    EXPECT_EQ(std::list<Region*>{region}, world.GetLoadedRegions());

    // Replacing the level takes the old one off the loaded list.
    region->SetLevel(nullptr);
    EXPECT_EQ(nullptr, region->GetLevelPtr());
    EXPECT_TRUE(world.GetLoadedRegions().empty());
}

TEST_F(RegionTest, UsingTheLevelResetsTheUnusedFrameCount)
{
    Region* region = AddLoadedRegion(world, "a.lvl", IntVec3(), kCube);
    // PrepareUnload moves the count to 599, and it is repeated before the later checks so that a 0
    // shows a fresh reset. GetLevel(true) hands out the level without touching the count; passing
    // false marks the level as used.
    region->PrepareUnload();
    EXPECT_EQ(599u, region->GetFramesNotUpdated());
    EXPECT_NE(nullptr, region->GetLevel(true));
    EXPECT_EQ(599u, region->GetFramesNotUpdated());
    EXPECT_NE(nullptr, region->GetLevel(false));
    EXPECT_EQ(0u, region->GetFramesNotUpdated());
    region->PrepareUnload();
    EXPECT_NE(nullptr, region->GuaranteedGetLevel(false));
    EXPECT_EQ(0u, region->GetFramesNotUpdated());
    region->PrepareUnload();
    region->MarkAsUsedThisFrame();
    EXPECT_EQ(0u, region->GetFramesNotUpdated());
}

TEST_F(RegionTest, RelativeTransformationAndEnclosingFrustum)
{
    Region* home = world.GetRegion(world.AddRegion("home", IntVec3(0, 0, 0), kCube, RegionId()));
    Region* away = world.GetRegion(
        world.AddRegion("away", IntVec3(100, 0, -50), ABBox(Vec3(1, 2, 3), Vec3(4, 5, 6)), RegionId()));

    // A point is moved by the difference of the two offsets. Seen from away, home's (1, 1, 1)
    // becomes (1 - 100, 1 - 0, 1 + 50), which is (-99, 1, 51).
    EXPECT_EQ(Vec3(100, 0, -50), home->GetRelativePosition(WorldVec3(away, Vec3())));
    EXPECT_EQ(Vec3(-99, 1, 51), away->GetRelativePosition(WorldVec3(home, Vec3(1, 1, 1))));
    // A position without a region has no offset to convert from, and the result is the zero
    // vector.
    EXPECT_EQ(Vec3(), home->GetRelativePosition(WorldVec3()));
    // The transformation carries away's frame into home's. Regions differ by an offset alone, so
    // the axes stay as they are, and a null target gives a zero origin.
    EXPECT_EQ(Vec3(100, 0, -50), away->GetRelativeTransformation(home).origin);
    EXPECT_EQ(Coords().xAxis, away->GetRelativeTransformation(home).xAxis);
    EXPECT_EQ(Vec3(), away->GetRelativeTransformation(nullptr).origin);

    // Box centre (1, 2, 3), half extents (4, 5, 6): x from -3 to 5 and so on.
    Frustum frustum;
    away->GetEnclosingFrustum(frustum);
    ASSERT_EQ(6u, frustum.GetNumPlanes());
    // Normals point into the box, and a point is inside when normal · point + distance is at least
    // 0. For x from -3 to 5 that gives distances 3 and 5. The y range is -3 to 7 and the z range
    // -3 to 9. The region's world offset does not enter, since the planes are in its own frame.
    const Plane expected[6] = {{Vec3(1, 0, 0), 3},  {Vec3(-1, 0, 0), 5}, {Vec3(0, 1, 0), 3},
                               {Vec3(0, -1, 0), 7}, {Vec3(0, 0, 1), 3},  {Vec3(0, 0, -1), 9}};
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i].normal, frustum.GetPlane(i).normal) << i;
        EXPECT_FLOAT_EQ(expected[i].distance, frustum.GetPlane(i).distance) << i;
    }
    // The far corner lies exactly on three planes and still counts as inside, while 0.1 further in
    // x is outside.
    EXPECT_TRUE(frustum.ContainsPoint(Vec3(5, 7, 9)));
    EXPECT_FALSE(frustum.ContainsPoint(Vec3(5.1f, 7, 9)));
}

TEST_F(RegionTest, ConnectivityLinksBoxesWithinTwoUnits)
{
    // Cubes of half extent 10: the first at the origin, the others offset so
    // their faces lie 1.5, 2 and 2.5 units from its face.
    const ABBox box(Vec3(), Vec3(10, 10, 10));
    Region* centre = world.GetRegion(world.AddRegion("centre", IntVec3(), box, RegionId()));
    Region* near = world.GetRegion(world.AddRegion("near", IntVec3(0, 0, 0), ABBox(Vec3(21.5f, 0, 0), box.halfExtents),
                                                   RegionId()));
    Region* touching = world.GetRegion(world.AddRegion("touching", IntVec3(0, 22, 0), box, RegionId()));
    Region* apart = world.GetRegion(world.AddRegion("apart", IntVec3(0, 0, 22), ABBox(Vec3(0, 0, 0.5f), box.halfExtents),
                                                    RegionId()));

    world.BuildConnectivity();
    // The gap is judged axis by axis, with 2 included. Near and touching are 1.5 apart in x and 2
    // in y, which makes 2.5 in a straight line, yet they are linked. Apart is 2.5 away along z
    // alone and stays unlinked.
    EXPECT_TRUE(world.IsConnectivityBuilt());
    EXPECT_EQ((std::vector<Region*>{near, touching}), centre->GetConnectedRegions());
    EXPECT_EQ((std::vector<Region*>{centre, touching}), near->GetConnectedRegions());
    EXPECT_TRUE(apart->GetConnectedRegions().empty());
    // A region is its own neighbour although its connected list leaves it out.
    EXPECT_TRUE(centre->IsNeighbor(centre));
    EXPECT_TRUE(centre->IsNeighbor(near));
    EXPECT_FALSE(centre->IsNeighbor(apart));
    EXPECT_FALSE(centre->IsNeighbor(nullptr));

    // Not cleared first: building again lists them again.
    centre->BuildRegionConnectivity({centre, near});
    EXPECT_EQ(3u, centre->GetConnectedRegions().size());
    centre->RemoveConnectedRegion(near);
    EXPECT_EQ((std::vector<Region*>{touching, near}), centre->GetConnectedRegions());
}

TEST(ABBoxClassifyFrustumTest, OutsideIntersectingOrInside)
{
    const Frustum cube = BoxFrustum(ABBox(Vec3(), Vec3(10, 10, 10)));
    struct Case
    {
        const char* name;
        ABBox box;
        int expected;
    };
    // Expected values are 0 for outside, 1 for intersecting and 2 for inside. Boundaries count
    // towards the box: one spanning x from 10 to 12 touches the plane at 10 and gives 1, and one
    // that fills the frustum exactly gives 2. The last case spans y from -13 to -11, wholly below
    // -10.
    const Case cases[] = {
        {"well inside", ABBox(Vec3(0, 0, 0), Vec3(1, 1, 1)), 2},
        {"filling it exactly", ABBox(Vec3(0, 0, 0), Vec3(10, 10, 10)), 2},
        {"across a face", ABBox(Vec3(10, 0, 0), Vec3(1, 1, 1)), 1},
        {"enclosing it", ABBox(Vec3(0, 0, 0), Vec3(20, 20, 20)), 1},
        {"touching a face from outside", ABBox(Vec3(11, 0, 0), Vec3(1, 1, 1)), 1},
        {"beyond a face", ABBox(Vec3(0, -12, 0), Vec3(1, 1, 1)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.box.ClassifyFrustum(cube)) << c.name;
    // A default-constructed frustum gives 0 and not 2, so code that expects "inside" must set up
    // the planes first.
    EXPECT_EQ(0, ABBox(Vec3(), Vec3(1, 1, 1)).ClassifyFrustum(Frustum()));
}

TEST_F(RegionTest, RegionsInFrustumAreFoundInTheFrustumsFrame)
{
    Region* home = world.GetRegion(world.AddRegion("home", IntVec3(), kCube, RegionId()));
    Region* east = world.GetRegion(world.AddRegion("east", IntVec3(100, 0, 0), kCube, RegionId()));
    Region* far = world.GetRegion(world.AddRegion("far", IntVec3(1000, 0, 0), kCube, RegionId()));
    (void)far;

    // A slab from x = 40 to 60 in home's frame meets home and east only.
    Frustum slab = BoxFrustum(ABBox(Vec3(50, 0, 0), Vec3(10, 10, 10)));
    std::vector<Region*> found;
    // Home ends at x = 50 and east begins there, so the slab meets both. Far begins at 950 and
    // must be left out.
    home->GetRegionsInFrustum(found, slab);
    EXPECT_EQ((std::vector<Region*>{home, east}), found);

    // The same volume given in east's frame.
    found.clear();
    // East is offset by 100, so x from -60 to -40 in its frame is 40 to 60 in home's, and the same
    // regions must be found.
    world.GetRegionsInFrustum(found, east, BoxFrustum(ABBox(Vec3(-50, 0, 0), Vec3(10, 10, 10))), false);
    EXPECT_EQ((std::vector<Region*>{home, east}), found);
    found.clear();
    // Without a region there is no frame in which to place the planes, so nothing is found.
    world.GetRegionsInFrustum(found, nullptr, slab, false);
    EXPECT_TRUE(found.empty());
}

TEST_F(RegionTest, RegionRecordAndIconRoundTrip)
{
    Region* region = world.GetRegion(world.AddRegion("Levels/Cave.lvl", IntVec3(-3, 4, 5),
                                                     ABBox(Vec3(1, 2, 3), Vec3(4, 5, 6)), RegionId(1, 2, 3, 4)));
    // The zone path is stored in lower case with forward slashes, unlike the level name, which
    // keeps its capitals in the record below.
    region->SetZoneRecord("Records\\Zones\\Cave.DBR");
    EXPECT_EQ("records/zones/cave.dbr", region->GetZoneRecord());

    ChunkedBinaryWriter record;
    region->Save(record);
    const std::vector<uint8_t> bytes = record.GetBytes();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::string name, zone;
    // The reads fix the record's layout: level name, box centre, half extents, integer offset, the
    // id's four words and the zone path. A new field would shift the later reads or leave the
    // reader short of the end.
    ASSERT_TRUE(reader.ReadString(name));
    EXPECT_EQ("Levels/Cave.lvl", name);
    EXPECT_EQ(Vec3(1, 2, 3), reader.ReadVec3());
    EXPECT_EQ(Vec3(4, 5, 6), reader.ReadVec3());
    EXPECT_EQ(-3, reader.ReadInt32());
    EXPECT_EQ(4, reader.ReadInt32());
    EXPECT_EQ(5, reader.ReadInt32());
    RegionId id;
    id.Read(reader);
    EXPECT_EQ(RegionId(1, 2, 3, 4), id);
    ASSERT_TRUE(reader.ReadString(zone));
    EXPECT_EQ("records/zones/cave.dbr", zone);
    EXPECT_TRUE(reader.IsAtEnd());

    // Icons: an image, then an empty one, read back in order.
    region->SetIconImage(2, 3, {9, 8, 7, 6, 5});
    Region* plain = world.GetRegion(world.AddRegion("plain", IntVec3(), kCube, RegionId()));
    ChunkedBinaryWriter icons;
    region->SaveRegionIcon(icons);
    plain->SaveRegionIcon(icons);
    const std::vector<uint8_t> iconBytes = icons.GetBytes();
    // Each icon has a 16-byte header, written even when no image follows, and then its data. The
    // five bytes for a 2 by 3 icon show that the byte count is stored separately and not worked
    // out from the size.
    EXPECT_EQ(16u + 5u + 16u, iconBytes.size());
    BinaryReader iconReader(iconBytes.data(), static_cast<uint32_t>(iconBytes.size()));
    // The icons are read back into the opposite regions. Plain must take over the image, and
    // region must lose the one it still holds when it reads the empty entry.
    ASSERT_TRUE(plain->LoadRegionIcon(iconReader));
    ASSERT_TRUE(region->LoadRegionIcon(iconReader));
    EXPECT_EQ(2u, plain->GetIconWidth());
    EXPECT_EQ(3u, plain->GetIconHeight());
    EXPECT_EQ((std::vector<uint8_t>{9, 8, 7, 6, 5}), plain->GetIconBytes());
    EXPECT_TRUE(region->GetIconBytes().empty());
    EXPECT_EQ(nullptr, plain->GetIconTexture());
}

TEST_F(RegionTest, IconThatDoesNotFitItsDataLeavesNoIcon)
{
    Region* region = world.GetRegion(world.AddRegion("plain", IntVec3(), kCube, RegionId()));
    // The region starts with an icon, so the empty results below show that a failed load clears
    // the old image and its width.
    region->SetIconImage(1, 1, {1});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first case has 8 of the 16 header bytes. The second has a full header that promises 9
    // bytes with 2 following. The third holds 0xffffffff as its count, which is -1 as a signed
    // number.
    const Case cases[] = {
        {"cut in the header", {0, 0, 0, 0, 4, 0, 0, 0}},
        {"more bytes promised than present", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 1, 2}},
        {"negative count", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
    };
    for (const Case& c : cases) {
        BinaryReader reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_FALSE(region->LoadRegionIcon(reader)) << c.name;
        EXPECT_TRUE(region->GetIconBytes().empty()) << c.name;
        EXPECT_EQ(0u, region->GetIconWidth()) << c.name;
    }
}

TEST_F(RegionTest, TintWithoutZoneIsOpaqueBlackAndMinimapNeedsAMapFile)
{
    Region* region = world.GetRegion(world.AddRegion("plain", IntVec3(), kCube, RegionId()));
    // With no zone record there is no colour to take, but alpha must still be 1 and not 0.
    const Color tint = region->GetTintColor();
    EXPECT_EQ(0.0f, tint.red);
    EXPECT_EQ(0.0f, tint.green);
    EXPECT_EQ(0.0f, tint.blue);
    EXPECT_EQ(1.0f, tint.alpha);

    // Setting the data only records where the minimap lies. The bytes come from LoadMinimapImage,
    // which fails here, and the image stays null.
    region->SetMinimapData(100, 20);
    EXPECT_EQ(100u, region->GetMinimapPosition());
    EXPECT_FALSE(region->LoadMinimapImage()); // no map file open
    EXPECT_TRUE(region->GetMinimapBytes().empty());
    EXPECT_EQ(nullptr, region->GetMinimapImage(true));
}

TEST(RegionTintTest, TintIsTheZonesColourAtFullAlpha)
{
    // Both managers live across tests, so instances left by an earlier test are dropped before
    // this one points the table depot at its own folder.
    ZoneManager::Destroy();
    ObjectManager::Destroy();
    TempFolder folder;
    FileSystem files;
    folder.WriteFile("records/ingameui/teleportmap/teleportmap.dbr", "GreeceZoneList,Records\\Zones\\Athens.dbr,\n");
    folder.WriteFile("records/zones/athens.dbr", "ZoneNameTag,tagAthens,\n");
    ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, folder.Root().string(), nullptr, false, false, false));
    ObjectManager::Get()->GetTableDepot().SetFileSystem(&files);

    Region region(nullptr, 0, "region", ABBox(), IntVec3(), RegionId(), 0, 0);
    region.SetZoneRecord("Records\\Zones\\Athens.dbr");
    // The zone is looked up by its lower-case path with forward slashes, although the record and
    // SetZoneRecord spell it with capitals and backslashes.
    const ZoneManager::ZoneData* zone = ZoneManager::Get()->GetZoneData("records/zones/athens.dbr");
    ASSERT_NE(nullptr, zone);
    const Color tint = region.GetTintColor();
    EXPECT_EQ(zone->red, tint.red);
    EXPECT_EQ(zone->green, tint.green);
    EXPECT_EQ(zone->blue, tint.blue);
    EXPECT_EQ(1.0f, tint.alpha);

    // A zone record that cannot be found gives the same opaque black as having none.
    region.SetZoneRecord("records/zones/unknown.dbr");
    EXPECT_EQ(0.0f, region.GetTintColor().red);
    EXPECT_EQ(1.0f, region.GetTintColor().alpha);
    // The depot still points at the local file system object, so the object manager has to go
    // before that object leaves scope.
    ZoneManager::Destroy();
    ObjectManager::Destroy();
}

} // namespace
} // namespace GAME
