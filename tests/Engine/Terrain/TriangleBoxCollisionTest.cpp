/*
 * Checks the contacts between a triangle and an oriented box, along with the two steps they are
 * built from: the separation test, which yields a depth and a normal, and the clipping of a
 * polygon by a plane. The expected depths come from simple geometry, and contact points are
 * checked to lie in the box rather than at fixed places, except where the whole triangle is
 * inside. The helpers at the top build unturned boxes and test points against any box.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Collision.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Terrain/FindTriangleBoxCollisions.h"
#include "Support/GeometryChecks.h"

namespace GAME {

namespace {

OBBox BoxAt(const Vec3& centre, const Vec3& halfExtents)
{
    return OBBox(halfExtents, Coords::FromOrigin(centre));
}

// Measures the offset from the centre along each box axis, which works for turned boxes as long as
// the axes have unit length. The tolerance leaves room for clipping, which may overshoot a plane
// by about 0.0001.
bool InsideBox(const OBBox& box, const Vec3& p, float tolerance = 1e-3f)
{
    const Vec3 d = p - box.placement.origin;
    return std::fabs(d.Dot(box.placement.xAxis)) <= box.halfExtents.x + tolerance &&
           std::fabs(d.Dot(box.placement.yAxis)) <= box.halfExtents.y + tolerance &&
           std::fabs(d.Dot(box.placement.zAxis)) <= box.halfExtents.z + tolerance;
}

// A triangle in the plane y = 0 whose normal points up.
const Vec3 kFlat[3] = {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f)};
// A large triangle in the plane x + y + z = 0, which cuts a cube at the
// origin in a regular hexagon.
const Vec3 kSlanted[3] = {Vec3(10.0f, -5.0f, -5.0f), Vec3(-5.0f, 10.0f, -5.0f), Vec3(-5.0f, -5.0f, 10.0f)};

} // namespace

TEST(TriangleBoxCollisionTest, ContactsFollowTheSeparationAndTheClippedTriangle)
{
    struct Case
    {
        const char* what;
        const Vec3* triangle;
        OBBox box;
        int maximum;
        int expectedCount;
        float expectedDepth;
        Vec3 expectedNormal;
    };
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const Vec3 slantedNormal = Vec3(1.0f, 1.0f, 1.0f).Unit();
    // The depth is the overlap on the shallower side: a box centred at 0.75 with half height 1
    // reaches down to -0.25, which gives 0.25. Touching counts as contact with depth 0, while a
    // gap of 0.001 gives none. For the hexagon, the cube's reach along (1, 1, 1) / sqrt(3) is 3 /
    // sqrt(3) = sqrt(3).
    const std::vector<Case> cases = {
        {"flat triangle inside a box reaching above and below", kFlat, BoxAt(Vec3(0.5f, 0.0f, 0.5f), Vec3(2, 1, 2)),
         16, 3, 1.0f, up},
        {"box mostly above the triangle: the shallower side", kFlat, BoxAt(Vec3(0.5f, 0.75f, 0.5f), Vec3(2, 1, 2)),
         16, 3, 0.25f, up},
        {"box touching the plane from above", kFlat, BoxAt(Vec3(0.5f, 1.0f, 0.5f), Vec3(2, 1, 2)), 16, 3, 0.0f, up},
        {"box a hair above the plane", kFlat, BoxAt(Vec3(0.5f, 1.001f, 0.5f), Vec3(2, 1, 2)), 16, 0, 0.0f, up},
        {"box beside the triangle", kFlat, BoxAt(Vec3(3.5f, 0.0f, 0.5f), Vec3(1, 1, 1)), 16, 0, 0.0f, up},
        {"large triangle cut to a hexagon", kSlanted, BoxAt(Vec3(), Vec3(1, 1, 1)), 16, 6, std::sqrt(3.0f),
         slantedNormal},
        {"hexagon limited to two contacts", kSlanted, BoxAt(Vec3(), Vec3(1, 1, 1)), 2, 2, std::sqrt(3.0f),
         slantedNormal},
    };
    for (const Case& c : cases)
    {
        // Holds as many contacts as the largest maximum in the cases.
        CollisionContact contacts[16];
        const int count = FindTriangleBoxCollisions(c.triangle[0], c.triangle[1], c.triangle[2], c.box, contacts,
                                                    c.maximum);
        ASSERT_EQ(c.expectedCount, count) << c.what;
        // All contacts of one pair share the same depth and normal; only their points differ.
        for (int i = 0; i < count; ++i)
        {
            EXPECT_NEAR(c.expectedDepth, contacts[i].depth, 1e-4f) << c.what;
            ExpectVec3Near(c.expectedNormal, contacts[i].normal, c.what);
            EXPECT_EQ(PhysicsSurface::None, contacts[i].surface) << c.what;
            EXPECT_TRUE(InsideBox(c.box, contacts[i].point)) << c.what << " contact " << i;
        }
    }
}

TEST(TriangleBoxCollisionTest, FlatTriangleInsideTheBoxGivesItsCorners)
{
    CollisionContact contacts[16];
    ASSERT_EQ(3, FindTriangleBoxCollisions(kFlat[0], kFlat[1], kFlat[2], BoxAt(Vec3(0.5f, 0.0f, 0.5f), Vec3(2, 1, 2)),
                                           contacts, 16));
    // Nothing is clipped away, so the corners come back in the order they were passed.
    for (int i = 0; i < 3; ++i)
        ExpectVec3Near(kFlat[i], contacts[i].point);
}

TEST(TriangleBoxCollisionTest, TiltedBoxSeparatesOnAnEdgeAxis)
{
    // A box turned 45 degrees about z whose lower edge stops just short of the
    // triangle's edge: only a cross axis separates them.
    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 0.785398163f);
    // Half the diagonal of the unit square cross-section, about 0.707: how far the turned box
    // reaches along x from its centre.
    const float reach = std::sqrt(2.0f) * 0.5f;
    float depth = 0.0f;
    Vec3 normal;
    // The edge from a to b runs along z at x = 0, and the third corner points away from the box.
    const Vec3 a(0.0f, 0.0f, -1.0f), b(0.0f, 0.0f, 1.0f), c(-5.0f, -5.0f, 0.0f);
    OBBox apart(Vec3(0.5f, 0.5f, 0.5f), turned);
    // Leaves a gap of 0.01 between the box and the triangle's edge.
    apart.placement.origin = Vec3(reach + 0.01f, 0.0f, 0.0f);
    EXPECT_FALSE(TriangleBoxSeparation(a, b, c, apart, depth, normal));
    OBBox touching = apart;
    // The same box moved 0.02 closer, so it now overlaps the edge by 0.01.
    touching.placement.origin = Vec3(reach - 0.01f, 0.0f, 0.0f);
    EXPECT_TRUE(TriangleBoxSeparation(a, b, c, touching, depth, normal));
}

TEST(ClipPolygonTest, KeepsTheInsidePartInOrder)
{
    ClipPolygon square;
    square.vertices[0] = Vec3(0, 0, 0);
    square.vertices[1] = Vec3(2, 0, 0);
    square.vertices[2] = Vec3(2, 2, 0);
    square.vertices[3] = Vec3(0, 2, 0);
    square.count = 4;

    // Clipping changes the polygon in place, so each case works on its own copy.
    ClipPolygon half = square;
    ClipPolygonByPlane(ClipPlane{Vec3(-1, 0, 0), 1.0f}, half); // keeps x <= 1 (plus tolerance)
    // Two corners fall away and two cut points replace them, so the count stays 4. The cuts lie at
    // 1.0001 rather than 1 because of the tolerance.
    ASSERT_EQ(4, half.count);
    ExpectVec3Near(Vec3(0, 0, 0), half.vertices[0]);
    ExpectVec3Near(Vec3(1.0001f, 0, 0), half.vertices[1]);
    ExpectVec3Near(Vec3(1.0001f, 2, 0), half.vertices[2]);
    ExpectVec3Near(Vec3(0, 2, 0), half.vertices[3]);

    ClipPolygon all = square;
    // A point stays when normal · p + offset is not negative: x + 5 holds for the whole square,
    // while x - 5 below fails for every corner, as x is at most 2.
    ClipPolygonByPlane(ClipPlane{Vec3(1, 0, 0), 5.0f}, all);
    EXPECT_EQ(4, all.count);
    ClipPolygon none = square;
    ClipPolygonByPlane(ClipPlane{Vec3(1, 0, 0), -5.0f}, none);
    EXPECT_EQ(0, none.count);
}

} // namespace GAME
