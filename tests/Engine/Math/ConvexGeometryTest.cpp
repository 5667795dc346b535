/*
 * Checks plane-set geometry on small shapes whose answers can be worked out by hand. A plane keeps
 * the points where normal · p + distance is at least zero, and a unit box built that way serves as
 * shared input: its corners are listed, its faces cut out and its planes swept against a light
 * direction. The sweep keeps planes facing against the direction and closes the outline with side
 * planes. ConvexVolume and GetSweptFrustum are then held to the same kind of shadow shape, open
 * towards the light.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "Engine/Math/Frustum.h"

namespace GAME {
namespace {

// The box −1..1 on every axis as six inward unit planes.
Frustum UnitBox()
{
    Frustum box;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {1.0f, -1.0f})
        {
            // The next statement sets one component and relies on a default Vec3 being zero in the
            // other two. On x, +1 gives x + 1 >= 0 and −1 gives 1 − x >= 0.
            Vec3 normal;
            (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
            box.AddPlane(Plane(normal, 1.0f));
        }
    }
    return box;
}

TEST(FrustumVertices, BoxGivesItsEightCornersAndCapacityLimits)
{
    const Frustum box = UnitBox();
    Vec3 corners[64];
    const unsigned count = Frustum::GetVertices(corners, 64, box);
    std::set<std::tuple<int, int, int>> distinct;
    for (unsigned index = 0; index < count; ++index)
    {
        EXPECT_NEAR(std::fabs(corners[index].x), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(corners[index].y), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(corners[index].z), 1.0f, 1e-5f);
        // Rounding merges corners that differ by float noise. With coordinates of ±1, eight
        // distinct triples mean that all sign combinations turned up.
        distinct.emplace(std::lround(corners[index].x), std::lround(corners[index].y), std::lround(corners[index].z));
    }
    EXPECT_EQ(distinct.size(), 8u);
    // With room for 3, the result is the number written, not the 8 corners that exist.
    EXPECT_EQ(Frustum::GetVertices(corners, 3, box), 3u);

    // A corner needs three planes that meet in a point, so two planes give none.
    Frustum two;
    two.AddPlane(Plane(Vec3(1, 0, 0), 1));
    two.AddPlane(Plane(Vec3(0, 1, 0), 1));
    EXPECT_EQ(Frustum::GetVertices(corners, 64, two), 0u);
}

TEST(FrustumVertices, CornersWithinATolerancePass)
{
    struct Case
    {
        float gap;
        unsigned expected;
    };
    // Three planes meet at the origin; a fourth keeps x ≤ −gap.
    const Case cases[] = {{0.001f, 2u}, {0.002f, 0u}};
    for (const Case& c : cases)
    {
        Frustum frustum;
        frustum.AddPlane(Plane(Vec3(1, 0, 0), 0));
        frustum.AddPlane(Plane(Vec3(0, 1, 0), 0));
        frustum.AddPlane(Plane(Vec3(0, 0, 1), 0));
        // The triples that meet are x, y, z at the origin and −x, y, z at (−gap, 0, 0). Both
        // points miss the remaining plane by gap, so both pass at 0.001 and both fail at 0.002.
        frustum.AddPlane(Plane(Vec3(-1, 0, 0), -c.gap));
        Vec3 corners[8];
        EXPECT_EQ(Frustum::GetVertices(corners, 8, frustum), c.expected) << c.gap;
    }
}

TEST(FrustumSweep, BoxSweptAgainstALightDirection)
{
    const Vec3 down(0, -1, 0);
    const Frustum swept = Frustum::SweepAgainstDirection(UnitBox(), down);
    // The bottom face and one side plane for each of the four walls.
    ASSERT_EQ(swept.GetNumPlanes(), 5u);
    // Kept planes come before side planes, so index 0 is the bottom face, whose inward normal
    // points up against the light.
    EXPECT_EQ(swept.GetPlane(0).normal.y, 1.0f);
    EXPECT_TRUE(swept.ContainsPoint(Vec3(0.5f, 1000.0f, -0.5f))); // high above: its shadow reaches the box
    EXPECT_TRUE(swept.ContainsPoint(Vec3(0, 0, 0)));
    EXPECT_FALSE(swept.ContainsPoint(Vec3(0, -2, 0)));             // below
    EXPECT_FALSE(swept.ContainsPoint(Vec3(2, 50, 0)));             // beside
}

TEST(FrustumSweep, DirectionRulesAndThePlaneLimit)
{
    // Nothing faces against the direction: empty.
    Frustum facing;
    // Its dot product with the direction is +1 and that of the x plane is 0; a plane edge-on to
    // the direction does not count as facing against it.
    facing.AddPlane(Plane(Vec3(0, -1, 0), 1));
    facing.AddPlane(Plane(Vec3(1, 0, 0), 1));
    EXPECT_EQ(Frustum::SweepAgainstDirection(facing, Vec3(0, -1, 0)).GetNumPlanes(), 0u);

    // Everything faces against it: the same planes in order, no side planes.
    Frustum against;
    // The dot products are −1 and −0.8, so both planes are kept. Side planes need a neighbour that
    // is not kept, and there is none.
    against.AddPlane(Plane(Vec3(0, 1, 0), 1));
    against.AddPlane(Plane(Vec3(0.6f, 0.8f, 0), 2));
    const Frustum same = Frustum::SweepAgainstDirection(against, Vec3(0, -1, 0));
    ASSERT_EQ(same.GetNumPlanes(), 2u);
    EXPECT_FLOAT_EQ(same.GetPlane(1).normal.x, 0.6f);
    EXPECT_FLOAT_EQ(same.GetPlane(1).distance, 2.0f);

    // 40 planes against and 24 with it would make far more than 64.
    Frustum many;
    for (int index = 0; index < 40; ++index)
    {
        const float angle = 0.03f * static_cast<float>(index);
        many.AddPlane(Plane(Vec3(std::sin(angle) * 0.5f, 0.8660254f, std::cos(angle) * 0.5f), 1));
    }
    for (int index = 0; index < 24; ++index)
    {
        const float angle = 0.25f * static_cast<float>(index);
        // Horizontal normals are edge-on to the direction and so are not kept; they supply the
        // neighbours that call for side planes.
        many.AddPlane(Plane(Vec3(std::cos(angle), 0, std::sin(angle)), 5));
    }
    const Frustum capped = Frustum::SweepAgainstDirection(many, Vec3(0, -1, 0));
    EXPECT_EQ(capped.GetNumPlanes(), Frustum::kMaxPlanes);
    EXPECT_FLOAT_EQ(capped.GetPlane(0).normal.y, many.GetPlane(0).normal.y);
}

} // namespace
} // namespace GAME

#include "Engine/Math/ABBox.h"
#include "Engine/Math/ConvexVolume.h"

namespace GAME {
namespace {

TEST(FrustumFaces, BoxFacesAreItsSquares)
{
    std::vector<Vec3> points;
    // The return value counts faces, while points receives their corners in one flat list: 6 faces
    // of 4 corners make 24.
    EXPECT_EQ(Frustum::GetFacePolygons(points, UnitBox()), 6u);
    ASSERT_EQ(points.size(), 24u);
    for (const Vec3& point : points)
    {
        EXPECT_NEAR(std::fabs(point.x), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(point.y), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(point.z), 1.0f, 1e-3f);
    }
    EXPECT_EQ(Frustum::GetFacePolygons(points, Frustum()), 0u);
}

TEST(ConvexVolumeTest, WedgesFrustumAndClippedFaces)
{
    ConvexVolume volume;
    // (2, 0, 0) × (0, 3, 0) = (0, 0, 6), hence the unit normal +z. The stored wedge stretches both
    // edges to length 1000, whatever their given lengths.
    volume.AddWedge(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 3, 0));
    ASSERT_EQ(volume.GetPlanes().size(), 1u);
    EXPECT_FLOAT_EQ(volume.GetPlanes()[0].normal.z, 1.0f);
    ASSERT_EQ(volume.GetWedges().size(), 1u);
    EXPECT_FLOAT_EQ(volume.GetWedges()[0][1].x, 1000.0f);
    EXPECT_FLOAT_EQ(volume.GetWedges()[0][2].y, 1000.0f);
    // The frustum turns the plane over.
    EXPECT_FLOAT_EQ(volume.GetFrustum().GetPlane(0).normal.z, -1.0f);

    // A square straddling the plane keeps its half with z ≥ 0; one wholly
    // behind it is dropped.
    volume.AddClippedFace({Vec3(0, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(0, 0, 1)});
    volume.AddClippedFace({Vec3(0, 0, -3), Vec3(1, 0, -3), Vec3(1, 0, -2)});
    ASSERT_EQ(volume.GetNumFaces(), 1u);
    for (const Vec3& point : volume.GetFaces()[0])
        EXPECT_GE(point.z, -1e-6f);
    volume.ClearFaces();
    EXPECT_EQ(volume.GetNumFaces(), 0u);
}

TEST(ConvexVolumeTest, BoxFromAPointAndSweptBoxes)
{
    const OBBox box(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(0, 0, 10)));
    ConvexVolume pyramid;
    pyramid.AddBoxFromPoint(Vec3(0, 0, 0), 20.0f, box);
    // Four sides and the cut at the given distance make at least five. The cut has to be the last
    // plane, because back() is read as the cut below.
    ASSERT_GE(pyramid.GetPlanes().size(), 5u);
    for (const Plane& plane : pyramid.GetPlanes())
        EXPECT_GT(plane.GetSignedDistance(Vec3(0, 0, 10)), 0.0f); // the box on the positive side
    EXPECT_LT(pyramid.GetPlanes().back().GetSignedDistance(Vec3(0, 0, 25)), 0.0f); // cut at 20
    pyramid.AddBoxFaces(box);
    EXPECT_GT(pyramid.GetNumFaces(), 0u);

    ConvexVolume sweep;
    // The box spans −1..1 in x and y and 9..11 in z; its shadow volume starts at y = −1 and is
    // open upwards.
    sweep.AddBoxSweep(Vec3(0, -1, 0), box);
    const Frustum shadow = sweep.GetFrustum();
    EXPECT_TRUE(shadow.ContainsPoint(Vec3(0, 10, 10)));  // above: casts into the box
    EXPECT_FALSE(shadow.ContainsPoint(Vec3(0, -5, 10))); // below
    EXPECT_FALSE(shadow.ContainsPoint(Vec3(5, 5, 10)));  // beside

    const Frustum swept = GetSweptFrustum(ABBox(Vec3(0, 0, 10), Vec3(1, 1, 1)), Vec3(0, -1, 0));
    EXPECT_TRUE(swept.ContainsPoint(Vec3(0, 100, 10)));
    EXPECT_TRUE(swept.ContainsPoint(Vec3(0, 0, 10)));
    EXPECT_FALSE(swept.ContainsPoint(Vec3(0, -2, 10)));
    EXPECT_FALSE(swept.ContainsPoint(Vec3(3, 100, 10)));
}

} // namespace
} // namespace GAME
