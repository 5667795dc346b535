/*
 * Builds, combines, blends and streams placements made of a region-bound origin and three axes.
 * Rotations are worked out on the axes alone or through Coords and Quaternion, while the origin
 * goes through WorldVec3, which knows about regions. Saving and loading share one field order
 * between WriteCoords and Read. A codec object installed during static initialisation sends the
 * placements of property streams through those same members.
 */
#include "Engine/World/WorldCoords.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Files/PlacementCodec.h"
#include "Engine/Math/Quaternion.h"

namespace GAME {

namespace {

// One template serves both writer types, so their layouts cannot drift apart. The order has to
// match WorldCoords::Read.
template <typename Writer>
void WriteCoords(Writer& writer, const WorldCoords& coords)
{
    writer.WriteVec3(coords.GetXAxis());
    writer.WriteVec3(coords.GetYAxis());
    writer.WriteVec3(coords.GetZAxis());
    coords.GetOrigin().Write(writer);
}

// a's rotation applied to a vector given in a's frame.
Vec3 Rotate(const WorldCoords& a, const Vec3& v)
{
    return a.GetXAxis() * v.x + a.GetYAxis() * v.y + a.GetZAxis() * v.z;
}

// The placement of LookAt: z along the direction, x along up x direction; the
// axes are made unit after the cross products.
WorldCoords FacingAlong(const WorldVec3& position, const Vec3& direction, const Vec3& up)
{
    // The direction must not be parallel to up, as the cross product is then zero. With up (0, 1,
    // 0) and direction (0, 0, 2) the side is (2, 0, 0) and the second cross product (0, 4, 0);
    // making them unit gives the plain x and y axes.
    const Vec3 side = up.Cross(direction);
    return WorldCoords(position, side.Unit(), direction.Cross(side).Unit(), direction.Unit());
}

} // namespace

WorldCoords::WorldCoords(Region* region) : origin(region, Vec3()) {}

WorldCoords::WorldCoords(Region* region, const Coords& coords)
    : origin(region, coords.origin), xAxis(coords.xAxis), yAxis(coords.yAxis), zAxis(coords.zAxis)
{
}

WorldCoords::WorldCoords(const WorldVec3& origin_, const Vec3& xAxis_, const Vec3& yAxis_, const Vec3& zAxis_)
    : origin(origin_), xAxis(xAxis_), yAxis(yAxis_), zAxis(zAxis_)
{
}

Coords WorldCoords::GetRegionCoords() const
{
    return Coords(xAxis, yAxis, zAxis, origin.GetRegionPosition());
}

void WorldCoords::ClearRotation()
{
    const Coords identity;
    xAxis = identity.xAxis;
    yAxis = identity.yAxis;
    zAxis = identity.zAxis;
}

void WorldCoords::Orthonormalize()
{
    // Works on a copy and takes back just the axes, so the origin is left untouched.
    Coords coords = GetRegionCoords();
    coords.Orthonormalize();
    xAxis = coords.xAxis;
    yAxis = coords.yAxis;
    zAxis = coords.zAxis;
}

WorldCoords WorldCoords::Translation(const WorldVec3& position)
{
    WorldCoords result;
    result.origin = position;
    return result;
}

WorldCoords WorldCoords::LookIn(const WorldVec3& position, const Vec3& direction, const Vec3& up)
{
    const Vec3 z = direction.Unit();
    const Vec3 x = up.Cross(z).Unit();
    const Vec3 y = z.Cross(x).Unit();
    return WorldCoords(position, x, y, z);
}

WorldCoords WorldCoords::LookAt(const WorldVec3& position, const WorldVec3& target, const Vec3& up)
{
    return FacingAlong(position, target - position, up);
}

WorldCoords WorldCoords::LookAtNoLean(const WorldVec3& position, const WorldVec3& target, const Vec3& up)
{
    // A target straight above or below the position leaves a zero direction here, so the two
    // points need to differ in x or z.
    Vec3 direction = target - position;
    direction.y = 0.0f;
    return FacingAlong(position, direction, up);
}

WorldCoords WorldCoords::RotateAroundPoint(const WorldCoords& coords, const WorldVec3& point, const Vec3& axis,
                                           float radians)
{
    // The product supplies the turned axes, and its origin is then replaced by the point plus the
    // turned offset. For a half turn about y, an origin at offset (2, 0, 0) from the point ends at
    // (-2, 0, 0) from it, give or take rounding.
    const Coords rotation = Coords::FromAxisAngle(axis, radians);
    const Vec3 offset = coords.GetOrigin() - point;
    WorldCoords result = coords * rotation;
    WorldVec3 newOrigin = point;
    newOrigin.Translate(rotation.TransformVector(offset), false);
    result.SetOrigin(newOrigin);
    return result;
}

void WorldCoords::Write(BinaryWriter& writer) const
{
    WriteCoords(writer, *this);
}

void WorldCoords::Write(ChunkedBinaryWriter& writer) const
{
    WriteCoords(writer, *this);
}

void WorldCoords::Read(BinaryReader& reader)
{
    // The axes are taken as stored and are not made orthonormal again.
    xAxis = reader.ReadVec3();
    yAxis = reader.ReadVec3();
    zAxis = reader.ReadVec3();
    origin.Read(reader);
}

namespace {

// Property streams write placements through this codec: the stream sits below the world and
// cannot resolve a region id itself.
class WorldPlacementCodec final : public PlacementCodec
{
public:
    void Write(BinaryWriter& writer, const WorldCoords& placement) const override { placement.Write(writer); }
    void Read(BinaryReader& reader, WorldCoords& placement) const override { placement.Read(reader); }
};

// Handed out by address, so it has static lifetime. It stands ahead of the installer below because
// objects in one source file are initialised in the order of their definitions.
const WorldPlacementCodec gWorldPlacementCodec;

// Installed as the library loads: streams are used with no engine object too.
[[maybe_unused]] const bool gWorldPlacementCodecInstalled = [] {
    PlacementCodec::Install(&gWorldPlacementCodec);
    return true;
}();

} // namespace

WorldCoords operator*(const WorldCoords& a, const Coords& b)
{
    // If a stands at (10, 0, 0) with its z axis along (1, 0, 0), a b origin of (0, 0, 5) becomes
    // (5, 0, 0) and the result stands at (15, 0, 0).
    const WorldVec3 origin(a.GetRegion(), a.GetOrigin().GetRegionPosition() + Rotate(a, b.origin));
    return WorldCoords(origin, Rotate(a, b.xAxis), Rotate(a, b.yAxis), Rotate(a, b.zAxis));
}

bool operator==(const WorldCoords& a, const WorldCoords& b)
{
    return a.GetXAxis() == b.GetXAxis() && a.GetYAxis() == b.GetYAxis() && a.GetZAxis() == b.GetZAxis() &&
        a.GetOrigin() == b.GetOrigin();
}

WorldCoords Lerp(const WorldCoords& a, const WorldCoords& b, float t)
{
    // Blending through a normalised quaternion keeps the resulting axes perpendicular and of unit
    // length, which mixing the axes component by component would not.
    const Quaternion rotation = Quaternion::NLerp(Quaternion::FromCoords(a.GetRegionCoords()),
                                                  Quaternion::FromCoords(b.GetRegionCoords()), t);
    const Coords axes = Coords::FromQuaternion(rotation);
    return WorldCoords(Lerp(a.GetOrigin(), b.GetOrigin(), t), axes.xAxis, axes.yAxis, axes.zAxis);
}

} // namespace GAME
