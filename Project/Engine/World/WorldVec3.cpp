/*
 * Moves, compares and stores positions that are tied to a region. Translate is the central step:
 * it decides whether a move ends behind a portal, in the same region or in a neighbour, and Lerp
 * and TranslateToFloor build on it. Finding a containing region, casting for a floor and reading a
 * saved position depend on the current world, and each copes with there being none.
 */
#include "Engine/World/WorldVec3.h"

#include <cmath>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Ray.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

RegionId IdOf(const Region* region)
{
    return region != nullptr ? region->GetId() : RegionId();
}

// Shared by both writers so that their layouts stay the same. Read takes the fields in this order,
// so change both together.
template <typename Writer>
void WritePosition(Writer& writer, const Vec3& position, const Region* region)
{
    writer.WriteVec3(position);
    IdOf(region).Write(writer);
}

// The floor found by casting into the current world's geometry.
float NearestFloorHeight(const WorldVec3& position)
{
    World* world = World::GetCurrent();
    // Minus infinity marks "no floor", which PutOnFloor rejects with its finite test.
    return world != nullptr ? world->GetNearestFloorHeight(position) : -std::numeric_limits<float>::infinity();
}

} // namespace

// The result speaks only for the floor: the move itself stays in place even when this returns
// false.
bool WorldVec3::TranslateToFloor(const Vec3& offset)
{
    Translate(offset, false);
    return PutOnFloor();
}

bool WorldVec3::PutOnFloor()
{
    if (region == nullptr)
        return false;
    if (Level* level = region->GuaranteedGetLevel(false))
        if (level->GetPathMesh().PutPositionOnGround(*this, 2.0f))
            return true;
    // The cast is the fallback when the path mesh has no place for the point; it changes the
    // height alone.
    const float height = NearestFloorHeight(*this);
    if (!std::isfinite(height))
        return false;
    position.y = height;
    return true;
}

Vec3 WorldVec3::operator-(const WorldVec3& other) const
{
    if (region == nullptr || other.region == nullptr) {
        const float inf = std::numeric_limits<float>::infinity();
        return Vec3(inf, inf, inf);
    }
    // Subtracting the small positions first keeps their fractions, which a float loses once a
    // large offset is added to each.
    return (position - other.position) + region->GetOffsetRelativeTo(*other.region);
}

void WorldVec3::MakeRelative(Region* newRegion)
{
    if (newRegion == nullptr)
        return;
    // Must come before the region is replaced, because the conversion reads both the old region
    // and the old position.
    position = newRegion->GetRelativePosition(*this);
    region = newRegion;
}

void WorldVec3::Translate(const Vec3& offset, bool ignorePortals)
{
    if (region == nullptr)
        return;
    // A portal crossed on the way carries the point into the region behind it,
    // through the portal's own transform (which may turn space).
    Portal* crossed = nullptr;
    if (!ignorePortals) {
        // The ray's direction is the whole offset, so a limit of 1 ends the trace at the end of
        // the move.
        float along = 1.0f;
        crossed = region->TraceSegmentAgainstPortals(Ray(position, offset), along, false);
    }
    // The offset is added in the old frame, after the trace has used the starting point. Only the
    // end point is then carried through the portal.
    position += offset;
    if (crossed != nullptr) {
        Coords frontToBack;
        Region* behind = nullptr;
        if (crossed->GetFrontToBackCoords(frontToBack, behind) && behind != nullptr) {
            position = frontToBack.TransformPoint(position);
            region = behind;
            return;
        }
    }
    if (region->GetBoundingBox().Contains(position))
        return;
    World* world = World::GetCurrent();
    if (world == nullptr)
        return;
    // The position is still in the old region's frame here, which is why that region is passed
    // along with it.
    if (Region* container = world->GetRegionContainingPoint(region, position))
        MakeRelative(container);
}

void WorldVec3::Write(BinaryWriter& writer) const
{
    WritePosition(writer, position, region);
}

void WorldVec3::Write(ChunkedBinaryWriter& writer) const
{
    WritePosition(writer, position, region);
}

// The id is resolved at once, so the world must be current and know its regions before positions
// are read. The coordinates are kept even when the region is not found.
void WorldVec3::Read(BinaryReader& reader)
{
    position = reader.ReadVec3();
    RegionId id;
    id.Read(reader);
    World* world = World::GetCurrent();
    region = world != nullptr ? world->GetRegionById(id) : nullptr;
}

bool operator==(const WorldVec3& a, const WorldVec3& b)
{
    if (a.GetRegion() != b.GetRegion())
        return false;
    return a.GetRegionPosition() == b.GetRegionPosition() || a.GetRegion() == nullptr;
}

// `t` is not clamped, so values outside 0 to 1 go past the ends. If `a` has no region, the result
// is `a` unchanged.
WorldVec3 Lerp(const WorldVec3& a, const WorldVec3& b, float t)
{
    WorldVec3 result = a;
    result.Translate((b - a) * t, false);
    return result;
}

} // namespace GAME
