#pragma once

#include "Engine/Math/Vec3.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class ChunkedBinaryWriter;
class Region;

// A position relative to a region. No position is ever held in one global frame:
// the world-absolute point is the region's integer offset plus this float
// position, and only differences of such points are computed. A position without
// a region is no position at all. A plain value: it does not keep its region alive.
class WorldVec3 {
public:
    WorldVec3() = default;
    WorldVec3(Region* region_, const Vec3& position_) : region(region_), position(position_) {}

    Region* GetRegion() const { return region; }
    const Vec3& GetRegionPosition() const { return position; }

    // Distance from the region's origin (not from the world's).
    float Length() const { return position.Length(); }

    // This point minus `other`, as a vector in this point's frame: the float
    // positions are subtracted first and the integer offset difference is added
    // after. (+inf, +inf, +inf) when either has no region.
    Vec3 operator-(const WorldVec3& other) const;

    // Re-expresses the same point in `newRegion`'s frame; nothing for a null region.
    void MakeRelative(Region* newRegion);

    // Adds the vector; the region never changes.
    void TranslateInRegion(const Vec3& offset) { position += offset; }
    // Adds the vector. Unless `ignorePortals`, an open portal crossed on the way
    // carries the point into the region behind it. Otherwise, when the result
    // has left the region's box, the position moves into the region of the
    // current world that contains it (it stays where it is, outside the box,
    // when no region does). Nothing without a region.
    void Translate(const Vec3& offset, bool ignorePortals);

    // Translate(offset, false), then PutOnFloor.
    bool TranslateToFloor(const Vec3& offset);
    // Onto the path mesh of the region's level (2 units up or down), else onto
    // the nearest floor below or above; false, unchanged, when neither is found
    // or there is no region.
    bool PutOnFloor();

    // Three floats x, y, z, then the region's id (an all-zero id without a region).
    void Write(BinaryWriter& writer) const;
    void Write(ChunkedBinaryWriter& writer) const;
    // The region becomes the current world's region with the id read; none when
    // there is no current world or no region has that id.
    void Read(BinaryReader& reader);

private:
    Region* region = nullptr;
    Vec3 position;
};

// Same region and either the same position or no region at all: two positions
// without a region are equal whatever their coordinates.
bool operator==(const WorldVec3& a, const WorldVec3& b);
inline bool operator!=(const WorldVec3& a, const WorldVec3& b) { return !(a == b); }

// a moved by (b - a) * t with Translate(..., false), so the result lands in the
// region that contains it.
WorldVec3 Lerp(const WorldVec3& a, const WorldVec3& b, float t);

} // namespace GAME
