#pragma once

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class ChunkedBinaryWriter;
class Region;

// A placement relative to a region: an origin (WorldVec3) and a rotation given by
// three axes laid out as in Coords, relative to the region's frame.
class WorldCoords {
public:
    // No region, zero position, identity rotation.
    WorldCoords() = default;
    // The identity placement at the region's origin.
    explicit WorldCoords(Region* region);
    // The placement `coords` (given in the region's frame) in the region.
    WorldCoords(Region* region, const Coords& coords);
    WorldCoords(const WorldVec3& origin, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis);

    Region* GetRegion() const { return origin.GetRegion(); }
    const WorldVec3& GetOrigin() const { return origin; }
    const Vec3& GetXAxis() const { return xAxis; }
    const Vec3& GetYAxis() const { return yAxis; }
    const Vec3& GetZAxis() const { return zAxis; }

    // The axes, with the region-relative position as origin.
    Coords GetRegionCoords() const;
    // Rotation only.
    Vec3 TransformVector(const Vec3& v) const { return GetRegionCoords().TransformVector(v); }

    // Moves the origin with WorldVec3::Translate(v, false).
    void Translate(const Vec3& v) { origin.Translate(v, false); }
    void SetOrigin(const WorldVec3& newOrigin) { origin = newOrigin; }
    // Identity rotation; the origin stays.
    void ClearRotation();
    // Gram-Schmidt in the order x, y, z.
    void Orthonormalize();

    // Identity rotation at the position.
    static WorldCoords Translation(const WorldVec3& position);
    // Facing along `direction`: z = unit(dir), x = unit(up x z), y = unit(z x x).
    static WorldCoords LookIn(const WorldVec3& position, const Vec3& direction, const Vec3& up);
    // Facing `target` (through region offsets): z = unit(dir), x = unit(up x dir),
    // y = unit(dir x (up x dir)).
    static WorldCoords LookAt(const WorldVec3& position, const WorldVec3& target, const Vec3& up);
    // As LookAt with the direction flattened (y = 0), so the z axis is horizontal.
    static WorldCoords LookAtNoLean(const WorldVec3& position, const WorldVec3& target, const Vec3& up);
    // The placement turned by `radians` about `axis` (used as given) through `point`.
    static WorldCoords RotateAroundPoint(const WorldCoords& coords, const WorldVec3& point, const Vec3& axis,
                                         float radians);

    // Nine floats (x, y and z axis), then the origin as WorldVec3 writes it.
    void Write(BinaryWriter& writer) const;
    void Write(ChunkedBinaryWriter& writer) const;
    void Read(BinaryReader& reader);

private:
    WorldVec3 origin;
    Vec3 xAxis{1.0f, 0.0f, 0.0f};
    Vec3 yAxis{0.0f, 1.0f, 0.0f};
    Vec3 zAxis{0.0f, 0.0f, 1.0f};
};

// `b` (given in a's frame) carried into a's frame: each axis of b rotated by a's
// axes, and a's position plus b's origin rotated by a's axes, kept in a's region
// without following portals or changing region.
WorldCoords operator*(const WorldCoords& a, const Coords& b);

// The axes exactly equal and the origins equal as WorldVec3 values.
bool operator==(const WorldCoords& a, const WorldCoords& b);
inline bool operator!=(const WorldCoords& a, const WorldCoords& b) { return !(a == b); }

// The rotations blended as region-relative rotations (normalised quaternion
// blend), the origins by Lerp of WorldVec3.
WorldCoords Lerp(const WorldCoords& a, const WorldCoords& b, float t);

} // namespace GAME
