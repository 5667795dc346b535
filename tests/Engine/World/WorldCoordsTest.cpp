/*
 * Checks WorldCoords, a rotation with an origin given as a region and a position inside it,
 * through construction, composition, aiming, rotation, comparison, blending and serialization. The
 * fixture puts two neighbouring regions into the current world, and Turned builds frames rotated
 * about the up axis in either of them. Tests that mix the regions show when positions are
 * converted between the two spaces and when the result changes region.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Math/Coords.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;
const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));
const Vec3 kUp(0, 1, 0);

// A macro, so that a failure names the line of the test that used it. The locals evaluate each
// argument once, and the do/while makes the whole a single statement.
#define EXPECT_VEC3_NEAR(expected, actual)                                                                  \
    do {                                                                                                    \
        const Vec3 e_ = (expected);                                                                         \
        const Vec3 a_ = (actual);                                                                           \
        EXPECT_NEAR(e_.x, a_.x, 1e-4f);                                                                     \
        EXPECT_NEAR(e_.y, a_.y, 1e-4f);                                                                     \
        EXPECT_NEAR(e_.z, a_.z, 1e-4f);                                                                     \
    } while (false)

// The current world holds two 100-unit cubes side by side: "near" spans world
// x -50..50, "far" x 50..150 and z -100..0.
class WorldCoordsTest : public ::testing::Test {
protected:
    // The regions are added by the member initializers below, which run before SetUp, so the world
    // is complete when it becomes current.
    void SetUp() override { World::SetCurrent(&world); }

    // The origin is assigned after the rotation is built, as FromAxisAngle takes no position. A
    // quarter turn about +y carries z onto +x and x onto -z.
    static WorldCoords Turned(Region* region, const Vec3& position, float radians)
    {
        Coords rotation = Coords::FromAxisAngle(kUp, radians);
        rotation.origin = position;
        return WorldCoords(region, rotation);
    }

    // Must stay ahead of the region pointers: members are initialized in declaration order, and
    // both pointers come from calls on this world.
    World world;
    Region* nearRegion = world.GetRegion(world.AddRegion("near", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0)));
    // With near at offset zero, a near position becomes a far one by subtracting (100, 0, -50):
    // near (50, 0, -10) is far (-50, 0, 40).
    Region* farRegion = world.GetRegion(world.AddRegion("far", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0)));
};

TEST_F(WorldCoordsTest, ConstructorsAndRegionCoords)
{
    const WorldCoords none;
    EXPECT_EQ(nullptr, none.GetRegion());
    EXPECT_EQ(Vec3(), none.GetOrigin().GetRegionPosition());
    EXPECT_EQ(Vec3(1, 0, 0), none.GetXAxis());
    EXPECT_EQ(Vec3(0, 0, 1), none.GetZAxis());

    const WorldCoords atOrigin(farRegion);
    EXPECT_EQ(farRegion, atOrigin.GetRegion());
    EXPECT_EQ(Vec3(), atOrigin.GetOrigin().GetRegionPosition());
    EXPECT_EQ(Vec3(0, 1, 0), atOrigin.GetYAxis());

    // A quarter turn about y, its x axis along -z. The vector (2, 0, 0) below therefore becomes
    // (0, 0, -2); had the origin been added, it would be (1, 2, 1).
    const Coords placement(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(1, 2, 3));
    const WorldCoords placed(farRegion, placement);
    EXPECT_EQ(farRegion, placed.GetRegion());
    const Coords back = placed.GetRegionCoords();
    EXPECT_EQ(placement.xAxis, back.xAxis);
    EXPECT_EQ(placement.yAxis, back.yAxis);
    EXPECT_EQ(placement.zAxis, back.zAxis);
    EXPECT_EQ(placement.origin, back.origin);
    EXPECT_EQ(Vec3(0, 0, -2), placed.TransformVector(Vec3(2, 0, 0))); // rotation only

    WorldCoords cleared = placed;
    // Resets the axes alone: the result must equal a pure translation with the same region and
    // origin.
    cleared.ClearRotation();
    EXPECT_EQ(WorldCoords::Translation(WorldVec3(farRegion, Vec3(1, 2, 3))), cleared);
}

TEST_F(WorldCoordsTest, ComposingWithCoordsMatchesCoordsCompositionAndKeepsTheRegion)
{
    const WorldCoords parent = Turned(nearRegion, Vec3(45, 1, -10), kPi / 2);
    Coords child = Coords::FromAxisAngle(Vec3(1, 0, 0), 0.3f);
    child.origin = Vec3(0, 0, 20); // along parent's z, which points along world +x: out of near's box
    const WorldCoords composed = parent * child;
    const Coords expected = parent.GetRegionCoords() * child;
    // The composed origin is (45, 1, -10) + 20 along x = (65, 1, -10), 15 units beyond near's face
    // at x = 50. Composition still keeps the parent's region; it does not look up which box the
    // point has entered.
    EXPECT_EQ(nearRegion, composed.GetRegion());
    const Coords actual = composed.GetRegionCoords();
    EXPECT_VEC3_NEAR(expected.xAxis, actual.xAxis);
    EXPECT_VEC3_NEAR(expected.yAxis, actual.yAxis);
    EXPECT_VEC3_NEAR(expected.zAxis, actual.zAxis);
    EXPECT_VEC3_NEAR(Vec3(65, 1, -10), actual.origin);
}

TEST_F(WorldCoordsTest, LookFunctionsBuildAnOrthonormalFrameTowardTheTarget)
{
    const WorldVec3 eye(nearRegion, Vec3(0, 0, 0));
    const WorldVec3 target(farRegion, Vec3(-100, 30, 90)); // (0, 30, 40) from the eye

    const WorldCoords lookAt = WorldCoords::LookAt(eye, target, kUp);
    EXPECT_EQ(eye, lookAt.GetOrigin());
    // The way to the target, (0, 30, 40), is 50 long, so z is (0, 0.6, 0.8). The other axes agree
    // with x = up cross z at unit length, and y = z cross x = (0, 0.8, -0.6).
    EXPECT_VEC3_NEAR(Vec3(0, 0.6f, 0.8f), lookAt.GetZAxis());
    EXPECT_VEC3_NEAR(Vec3(1, 0, 0), lookAt.GetXAxis());
    EXPECT_VEC3_NEAR(Vec3(0, 0.8f, -0.6f), lookAt.GetYAxis());

    // LookIn takes a direction instead of a target, and it need not have unit length.
    const WorldCoords lookIn = WorldCoords::LookIn(eye, Vec3(0, 30, 40), kUp);
    EXPECT_VEC3_NEAR(lookAt.GetXAxis(), lookIn.GetXAxis());
    EXPECT_VEC3_NEAR(lookAt.GetYAxis(), lookIn.GetYAxis());
    EXPECT_VEC3_NEAR(lookAt.GetZAxis(), lookIn.GetZAxis());

    // Without lean the height difference of 30 is ignored: (0, 30, 40) counts as (0, 0, 40), and y
    // stays on the up vector.
    const WorldCoords level = WorldCoords::LookAtNoLean(eye, target, kUp);
    EXPECT_VEC3_NEAR(Vec3(0, 0, 1), level.GetZAxis());
    EXPECT_VEC3_NEAR(Vec3(1, 0, 0), level.GetXAxis());
    EXPECT_VEC3_NEAR(Vec3(0, 1, 0), level.GetYAxis());
}

TEST_F(WorldCoordsTest, OrthonormalizeKeepsXAndStraightensYThenZ)
{
    // x shrinks from (2, 0, 0) to unit length. Less its part along x, y goes from (1, 3, 0) to (0,
    // 3, 0), then (0, 1, 0). What z has outside x and y is (0, 0, 5), which gives (0, 0, 1). The
    // order matters, since starting from y would tilt x.
    WorldCoords skewed(WorldVec3(nearRegion, Vec3(1, 2, 3)), Vec3(2, 0, 0), Vec3(1, 3, 0), Vec3(1, 1, 5));
    skewed.Orthonormalize();
    EXPECT_VEC3_NEAR(Vec3(1, 0, 0), skewed.GetXAxis());
    EXPECT_VEC3_NEAR(Vec3(0, 1, 0), skewed.GetYAxis());
    EXPECT_VEC3_NEAR(Vec3(0, 0, 1), skewed.GetZAxis());
    EXPECT_EQ(Vec3(1, 2, 3), skewed.GetOrigin().GetRegionPosition());
}

TEST_F(WorldCoordsTest, RotateAroundPointTurnsAxesAndSwingsTheOriginIntoItsRegion)
{
    const WorldCoords start = WorldCoords::Translation(WorldVec3(nearRegion, Vec3(40, 0, -10)));
    const WorldVec3 pivot(farRegion, Vec3(-50, 0, 40)); // near (50, 0, -10)

    const WorldCoords quarter = WorldCoords::RotateAroundPoint(start, pivot, kUp, kPi / 2);
    // The origin was 10 units along -x from the pivot; a quarter turn about +y
    // swings -x to +z.
    EXPECT_EQ(farRegion, quarter.GetRegion()); // the pivot's side of the shared face
    // The pivot, near (50, 0, -10), plus the swung arm (0, 0, 10) is near (50, 0, 0), or far (-50,
    // 0, 50). That point lies on the shared face, where both boxes would qualify.
    EXPECT_VEC3_NEAR(Vec3(-50, 0, 50), quarter.GetOrigin().GetRegionPosition());
    EXPECT_VEC3_NEAR(Vec3(0, 0, -1), quarter.GetXAxis());
    EXPECT_VEC3_NEAR(Vec3(1, 0, 0), quarter.GetZAxis());

    const WorldCoords half = WorldCoords::RotateAroundPoint(start, pivot, kUp, kPi);
    EXPECT_EQ(farRegion, half.GetRegion());
    // Half a turn swings the arm to +x: near (60, 0, -10) is inside far's box and reads there as
    // (-40, 0, 40).
    EXPECT_VEC3_NEAR(Vec3(-40, 0, 40), half.GetOrigin().GetRegionPosition());
    EXPECT_VEC3_NEAR(Vec3(-1, 0, 0), half.GetXAxis());
}

TEST_F(WorldCoordsTest, EqualityComparesAxesExactlyAndOriginsAsPositions)
{
    const WorldCoords a = Turned(nearRegion, Vec3(1, 2, 3), 0.5f);
    EXPECT_EQ(a, Turned(nearRegion, Vec3(1, 2, 3), 0.5f));
    // No tolerance on the axes: a ten-thousandth of a radian already makes two frames unequal.
    EXPECT_NE(a, Turned(nearRegion, Vec3(1, 2, 3), 0.5001f));
    EXPECT_NE(a, Turned(nearRegion, Vec3(1, 2, 4), 0.5f));
    // The same local numbers name another place here: near (1, 2, 3) is world (1, 2, 3), far (1,
    // 2, 3) is world (101, 2, -47).
    EXPECT_NE(a, Turned(farRegion, Vec3(1, 2, 3), 0.5f));
    // Without a region the positions do not matter, the axes still do.
    EXPECT_EQ(Turned(nullptr, Vec3(1, 2, 3), 0.5f), Turned(nullptr, Vec3(7, 8, 9), 0.5f));
    EXPECT_NE(Turned(nullptr, Vec3(1, 2, 3), 0.5f), Turned(nullptr, Vec3(1, 2, 3), 0.6f));
}

TEST_F(WorldCoordsTest, LerpBlendsRotationTheShortWayAndMovesTheOriginAcrossRegions)
{
    struct Case
    {
        const char* name;
        float fromAngle;
        float toAngle;
        float expectedAngle;
    };
    // From 170 to -170 degrees the short way is 20 degrees through 180. The quaternions are about
    // (w, y) = (0.087, 0.996) and (0.087, -0.996), with a dot product near -0.98, so one has to
    // change sign before blending.
    const Case cases[] = {
        {"quarter turn", 0.0f, kPi / 2, kPi / 4},
        // The two quaternions lie in opposite hemispheres: a plain blend would
        // swing the long way round through the identity.
        {"across the half turn", kPi * 170 / 180, -kPi * 170 / 180, kPi},
    };
    for (const Case& c : cases) {
        const WorldCoords a = Turned(nearRegion, Vec3(0, 0, -10), c.fromAngle);
        const WorldCoords b = Turned(farRegion, Vec3(0, 0, 0), c.toAngle);
        const WorldCoords mid = Lerp(a, b, 0.5f);
        const Coords expected = Coords::FromAxisAngle(kUp, c.expectedAngle);
        EXPECT_VEC3_NEAR(expected.xAxis, mid.GetXAxis());
        EXPECT_VEC3_NEAR(expected.yAxis, mid.GetYAxis());
        EXPECT_VEC3_NEAR(expected.zAxis, mid.GetZAxis());
        // Far (0, 0, 0) is near (100, 0, -50), so the midpoint is near (50, 0, -30), again on the
        // shared face. The check asks for the same answer as the blend of the bare positions and
        // names no region.
        EXPECT_EQ(Lerp(a.GetOrigin(), b.GetOrigin(), 0.5f), mid.GetOrigin()) << c.name;
    }
    const WorldCoords a = Turned(nearRegion, Vec3(0, 0, -10), 0);
    const WorldCoords b = Turned(farRegion, Vec3(0, 0, 0), 0);
    // Three quarters of the way is near (75, 0, -40), clearly within far's box, so the result has
    // to change region.
    EXPECT_EQ(farRegion, Lerp(a, b, 0.75f).GetRegion());
}

TEST_F(WorldCoordsTest, WritesAxesThenOriginAndReadsThemBack)
{
    // The axes are deliberately no rotation: with distinct, unnormalized values, a swapped or
    // normalized axis would show in the bytes.
    const WorldCoords value(WorldVec3(farRegion, Vec3(7, 8, 9)), Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(-1, -2, -3));
    BinaryWriter writer(16u);
    value.Write(writer);
    ChunkedBinaryWriter chunked(10u);
    value.Write(chunked);

    BinaryWriter expected(16u);
    for (const Vec3& v : {Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(-1, -2, -3), Vec3(7, 8, 9)})
        expected.WriteVec3(v);
    // The region follows the vectors as the four words of its id, (2, 0, 0, 0) for far, since a
    // pointer would mean nothing in a file.
    for (uint32_t word : {2u, 0u, 0u, 0u})
        expected.WriteUInt32(word);
    EXPECT_EQ(expected.GetBytes(), writer.GetBytes());
    EXPECT_EQ(expected.GetBytes(), chunked.GetBytes());

    BinaryReader reader(writer.GetBytes());
    WorldCoords read;
    // Only the id was written, so Read has to find the region again; the comparison below fails if
    // it ends up with another one or none.
    read.Read(reader);
    EXPECT_TRUE(reader.IsValid() && reader.IsAtEnd());
    EXPECT_EQ(value, read);
}

} // namespace
} // namespace GAME
