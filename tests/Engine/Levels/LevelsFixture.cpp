/*
 * Implements the probe entity and the fixture behind the level tests. A probe answers box, ray and
 * collision questions from its origin and half-size, and keeps strings that travel through saving
 * and loading. SetUp builds the world, its one region and an in-memory database; NewProbe then
 * creates probes from that database, so it can only be used after SetUp.
 */
#include "LevelsFixture.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Intersection.h"
#include "Engine/World/UniqueIdMap.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// The registered names are the ones SetUp's records give as Class, which is how creating an object
// from a record arrives at these types.
GAME_REGISTER_CLASS(BoxProbe, Entity)
GAME_REGISTER_CLASS(KeeperProbe, BoxProbe)

void BoxProbe::UpdateBoundingBox()
{
    // Only the origin counts; rotation is ignored. The box has to be refreshed after either the
    // origin or the half-size changes.
    SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, half), false);
}

void BoxProbe::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface /*skipped*/) const
{
    hit.distance = GetRegionBoundingBox(false).GetIntersection(ray);
    // The distance is written even on a miss, while the point is set only for a hit.
    if (hit.IsHit())
        hit.point = ray.GetPoint(hit.distance);
}

void BoxProbe::OnAddToLevel(Level* level)
{
    ++addedToLevel;
    Entity::OnAddToLevel(level);
}

bool BoxProbe::GetCollisionProxy(OBBox& box) const
{
    box = GetCollisionBox(0);
    return true;
}

OBBox BoxProbe::GetCollisionBox(int /*index*/) const
{
    return OBBox(half, Coords::FromOrigin(GetCoords().GetRegionCoords().origin));
}

void BoxProbe::Write(BinaryWriter& writer) const
{
    if (!payload.empty())
        writer.WriteString(payload);
}

void BoxProbe::Read(BinaryReader& reader)
{
    reader.ReadString(payload);
}

void BoxProbe::SaveState(BinaryWriter& writer) const
{
    // One string, read back by RestoreState. The two must stay in step, because state records
    // follow one another in a block.
    writer.WriteString(state);
}

void BoxProbe::RestoreState(BinaryReader& reader)
{
    reader.ReadString(state);
}

void LevelsFixture::SetUp()
{
    Objects().SetHooks(&hooks);
    world.AddRegion("levels/test.lvl", IntVec3(), ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
    region = world.GetRegion(0);
    ArzWriter writer;
    writer.AddRecord("records\\box.dbr", ArzRecord(writer).Strings("Class", {"BoxProbe"}));
    writer.AddRecord("records\\keeper.dbr", ArzRecord(writer).Strings("Class", {"BoxProbe"}));
    writer.AddRecord("records\\existing.dbr", ArzRecord(writer).Strings("Class", {"KeeperProbe"}));
    writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"Entity"}));
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    Objects().GetTableDepot().SetDatabaseArchive(&archive);
}

void LevelsFixture::TearDown()
{
    DestroyAllObjects();
    InstanceGroupManager::Destroy();
    UniqueIdMap::Destroy();
}

BoxProbe* LevelsFixture::NewProbe(const Vec3& at, const Vec3& half)
{
    // The size and place are set after creation, and the bounding box is updated last because it
    // is computed from both.
    BoxProbe* probe = Objects().CreateObjectFromFile<BoxProbe>("records/box.dbr");
    probe->half = half;
    EntityTestPeer::SetCoords(*probe, WorldCoords(region, Coords::FromOrigin(at)));
    probe->UpdateBoundingBox();
    return probe;
}

} // namespace GAME
