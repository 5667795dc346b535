/*
 * Tests the frustum queries and the plane operations they build on, mostly on a cube from −1 to 1.
 * A point is inside when its signed distance to each inward-facing plane is zero or more, so
 * touching counts as meeting, but a frustum without planes contains nothing. The coarse box tests
 * reject a box that lies wholly outside a single plane, while the exact ones also refuse boxes
 * that slip past an edge. Polygons are clipped by the planes, and the clipping is checked by
 * itself at the end, in a growing and a bounded form.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Sphere.h"
#include "Support/GeometryChecks.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;

// The box from `lower` to `upper` as six inward-facing planes.
Frustum BoxFrustum(const Vec3& lower, const Vec3& upper)
{
    Frustum frustum;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 normal;
        // Relies on a default Vec3 being zero in the other components. For lower 0 and upper 2 the
        // two planes read x >= 0 and 2 − x >= 0.
        normal[axis] = 1.0f;
        frustum.AddPlane(Plane(normal, -lower[axis]));
        frustum.AddPlane(Plane(-normal, upper[axis]));
    }
    return frustum;
}

const Frustum kCube = BoxFrustum(Vec3(-1, -1, -1), Vec3(1, 1, 1));

// A regular polygon of radius 1 in the plane y = 0, its first corner at (1, 0, 0).
std::vector<Vec3> RegularPolygon(int corners)
{
    std::vector<Vec3> polygon;
    for (int i = 0; i < corners; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(corners);
        polygon.push_back(Vec3(std::cos(angle), 0.0f, std::sin(angle)));
    }
    return polygon;
}

TEST(FrustumTest, HoldsAtMostSixtyFourPlanes)
{
    Frustum frustum;
    EXPECT_EQ(0u, frustum.GetNumPlanes());
    for (unsigned i = 0; i < Frustum::kMaxPlanes; ++i)
        EXPECT_TRUE(frustum.AddPlane(Plane(Vec3(0, 1, 0), static_cast<float>(i))));
    // This plane asks for x >= 100. AddPlane refuses it by returning false and leaves the stored
    // planes as they were.
    EXPECT_FALSE(frustum.AddPlane(Plane(Vec3(1, 0, 0), -100.0f)));
    EXPECT_EQ(64u, frustum.GetNumPlanes());
    EXPECT_EQ(63.0f, frustum.GetPlane(63).distance);
    EXPECT_TRUE(frustum.ContainsPoint(Vec3(-50, 0, 0))) << "the refused plane would have excluded it";

    frustum.SetNumPlanes(10);
    EXPECT_EQ(10u, frustum.GetNumPlanes());
    // Counts of 64 and 65 leave the number at 10, while 63 is taken, so SetNumPlanes stops one
    // short of what AddPlane can reach.
    frustum.SetNumPlanes(64);
    EXPECT_EQ(10u, frustum.GetNumPlanes());
    frustum.SetNumPlanes(65);
    EXPECT_EQ(10u, frustum.GetNumPlanes());
    frustum.SetNumPlanes(63);
    EXPECT_EQ(63u, frustum.GetNumPlanes());
}

TEST(FrustumTest, EmptyFrustumMeetsNothing)
{
    const Frustum empty;
    const ABBox box(Vec3(), Vec3(1, 1, 1));
    // Without planes there is nothing to reject a shape, so a plain loop over them would accept
    // everything; these queries have to treat the empty frustum separately.
    EXPECT_FALSE(empty.ContainsPoint(Vec3()));
    EXPECT_FALSE(empty.IntersectsSphere(Sphere(Vec3(), 1.0f)));
    EXPECT_FALSE(empty.IntersectsSphereWithMargin(Sphere(Vec3(), 1.0f), 10.0f));
    EXPECT_FALSE(empty.IntersectsABBox(box));
    EXPECT_FALSE(empty.IntersectsOBBox(OBBox::FromABBox(box)));
    EXPECT_FALSE(empty.IntersectsABBoxExact(box));
    EXPECT_FALSE(empty.IntersectsOBBoxExact(OBBox::FromABBox(box)));

    // Without planes a polygon is unclipped: it meets the frustum when it has points.
    const Vec3 point(0, 0, 0);
    EXPECT_TRUE(empty.IntersectsPolygon(&point, 1));
    EXPECT_FALSE(empty.IntersectsPolygon(&point, 0));
}

TEST(FrustumTest, PointsAndSpheres)
{
    const struct { Vec3 point; bool inside; } points[] = {
        {{0, 0, 0}, true}, {{1, 0, 0}, true}, {{1, 1, 1}, true}, {{1.001f, 0, 0}, false}, {{0, 0, -1.5f}, false},
    };
    for (const auto& c : points)
        EXPECT_EQ(c.inside, kCube.ContainsPoint(c.point)) << c.point.x << "," << c.point.y << "," << c.point.z;

    // At x = 2.5 the centre is 1.5 beyond the plane x = 1. Radius 1 plus margin 0.5 just reaches
    // it; a total of 1.4 does not.
    const struct { Sphere sphere; float margin; bool meets; const char* name; } spheres[] = {
        {Sphere(Vec3(0, 0, 0), 0.1f), 0.0f, true, "inside"},
        {Sphere(Vec3(2, 0, 0), 1.0f), 0.0f, true, "touching a plane"},
        {Sphere(Vec3(2.5f, 0, 0), 1.0f), 0.0f, false, "beyond a plane"},
        {Sphere(Vec3(2.5f, 0, 0), 1.0f), 0.5f, true, "reached by the margin"},
        {Sphere(Vec3(2.5f, 0, 0), 1.0f), 0.4f, false, "margin too small"},
        {Sphere(Vec3(0, 0, 0), 0.0f), 0.0f, true, "zero radius inside"},
    };
    for (const auto& c : spheres) {
        EXPECT_EQ(c.meets, kCube.IntersectsSphereWithMargin(c.sphere, c.margin)) << c.name;
        if (c.margin == 0.0f) {
            EXPECT_EQ(c.meets, kCube.IntersectsSphere(c.sphere)) << c.name;
        }
    }
}

TEST(FrustumTest, CoarseAndExactBoxTests)
{
    const Vec3 one(1, 1, 1);
    // ABBox takes a centre and half-sizes. The two tests differ only for half-size 10: no single
    // plane has that box wholly outside, but none of its faces enters the cube and the exact test
    // answers false. Code that must catch enclosing boxes needs the coarse test.
    const struct { ABBox box; bool coarse, exact; const char* name; } boxes[] = {
        {ABBox(Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 0.5f)), true, true, "inside"},
        {ABBox(Vec3(2, 0, 0), one), true, true, "touching a face"},
        {ABBox(Vec3(2.5f, 0, 0), one), false, false, "apart"},
        {ABBox(Vec3(0, 0, 0), Vec3(5, 0.1f, 0.1f)), true, true, "rod through, no corner inside"},
        {ABBox(Vec3(0, 0, 0), Vec3(10, 10, 10)), true, false, "encloses the whole frustum"},
        {ABBox(Vec3(0.5f, 0, 0), Vec3()), true, true, "zero-size box inside"},
        {ABBox(Vec3(1.5f, 0, 0), Vec3()), false, false, "zero-size box outside"},
    };
    for (const auto& c : boxes) {
        EXPECT_EQ(c.coarse, kCube.IntersectsABBox(c.box)) << c.name;
        EXPECT_EQ(c.exact, kCube.IntersectsABBoxExact(c.box)) << c.name;
        EXPECT_EQ(c.coarse, kCube.IntersectsOBBox(OBBox::FromABBox(c.box))) << c.name << " as oriented box";
        EXPECT_EQ(c.exact, kCube.IntersectsOBBoxExact(OBBox::FromABBox(c.box))) << c.name << " as oriented box";
    }

    // Turned by 45 degrees, the box reaches √2 ≈ 1.414 from its centre along x. From 2.2 its edge
    // gets to 0.786, inside the cube; from 2.5 it stops at 1.086.
    const struct { OBBox box; bool meets; const char* name; } turned[] = {
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(2.2f, 0, 0))), true, "edge reaches in"},
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(2.5f, 0, 0))), false, "edge falls short"},
        {OBBox(one, Turned(Vec3(1, 1, 0), 1.0f, Vec3(0, 0, 0))), true, "around the centre"},
    };
    for (const auto& c : turned) {
        EXPECT_EQ(c.meets, kCube.IntersectsOBBox(c.box)) << c.name;
        EXPECT_EQ(c.meets, kCube.IntersectsOBBoxExact(c.box)) << c.name;
    }
}

TEST(FrustumTest, CoarseBoxTestAcceptsBoxesBesideTheEdges)
{
    // A wedge |x| <= z opening along +z from the origin. The box lies wholly at
    // z < 0, yet no single plane has the whole box outside.
    Frustum wedge;
    wedge.AddPlane(Plane(Vec3(-1, 0, 1).Unit(), 0.0f));
    wedge.AddPlane(Plane(Vec3(1, 0, 1).Unit(), 0.0f));
    // The box spans −0.4..0.4 in x and −0.9..−0.1 in z. At x = −0.4, z = −0.1 the first plane sees
    // z − x = 0.3 and lets the box pass, and the mirrored corner does the same for the second. Yet
    // both conditions together require 2z >= 0, which no point of the box meets.
    const ABBox box(Vec3(0, 0, -0.5f), Vec3(0.4f, 1, 0.4f));
    EXPECT_TRUE(wedge.IntersectsABBox(box));
    EXPECT_FALSE(wedge.IntersectsABBoxExact(box));
    EXPECT_FALSE(wedge.IntersectsOBBoxExact(OBBox::FromABBox(box)));
}

TEST(FrustumTest, OffsetTranslateAndTransformMoveThePlanes)
{
    // Moving the planes outward by 1 makes the cube reach ±2; −0.5 below shrinks it to ±0.5.
    const Frustum grown = kCube.Offset(1.0f);
    EXPECT_TRUE(grown.ContainsPoint(Vec3(1.9f, 0, -1.9f)));
    EXPECT_FALSE(kCube.ContainsPoint(Vec3(1.9f, 0, -1.9f))) << "Offset returns a copy";
    EXPECT_FALSE(kCube.Offset(-0.5f).ContainsPoint(Vec3(0.6f, 0, 0)));

    Frustum moved = kCube;
    moved.Translate(Vec3(5, 0, 0));
    EXPECT_TRUE(moved.ContainsPoint(Vec3(5.9f, 0, 0)));
    EXPECT_FALSE(moved.ContainsPoint(Vec3(0, 0, 0)));

    // An asymmetric volume carried by a quarter turn and a move: a point is inside
    // the carried volume exactly when its source is inside the original.
    const Frustum local = BoxFrustum(Vec3(0, -1, -1), Vec3(2, 1, 1));
    // The turn takes +X to −Z, so the volume's x range 0..2 comes to lie along z from 0 to −2,
    // centred on x = 10.
    const Coords placement = Turned(Vec3(0, 1, 0), kPi / 2, Vec3(10, 0, 0));
    Frustum carried = local;
    carried.Transform(placement);
    const Vec3 samples[] = {{1, 0, 0}, {-0.5f, 0, 0}, {1.5f, 0.5f, -0.5f}, {2.5f, 0, 0}, {1, 0, 1.5f}};
    for (const Vec3& p : samples)
        EXPECT_EQ(local.ContainsPoint(p), carried.ContainsPoint(placement.TransformPoint(p))) << p.x << "," << p.z;
    EXPECT_TRUE(carried.ContainsPoint(Vec3(10, 0, -1)));

    // The plane x = 1 carried the same way becomes z = -1 with normal -z.
    const Plane plane = placement * Plane(Vec3(1, 0, 0), -1.0f);
    ExpectVec3Near(Vec3(0, 0, -1), plane.normal, "normal");
    EXPECT_NEAR(-1.0f, plane.distance, 1e-5f);
}

TEST(FrustumTest, PolygonsOfAnySizeAreClipped)
{
    // Cutting the first corner off adds a point: a 16-gon outgrows the fixed
    // buffers and must still be answered correctly.
    Frustum cut;
    // Only the corner at x = 1 lies beyond 0.99: even in the 20-gon the next is at cos 18° ≈
    // 0.951. Two cut points replace it, so n corners become n + 1.
    cut.AddPlane(Plane(Vec3(-1, 0, 0), 0.99f));
    Frustum cutThenAbove = cut;
    cutThenAbove.AddPlane(Plane(Vec3(0, 1, 0), -0.5f)); // y >= 0.5: the polygon lies at y = 0
    Frustum beyond;
    beyond.AddPlane(Plane(Vec3(1, 0, 0), -1.5f));

    for (int corners : {3, 15, 16, 17, 20}) {
        const std::vector<Vec3> polygon = RegularPolygon(corners);
        EXPECT_TRUE(cut.IntersectsPolygon(polygon)) << corners;
        EXPECT_TRUE(kCube.IntersectsPolygon(polygon)) << corners;
        EXPECT_FALSE(cutThenAbove.IntersectsPolygon(polygon)) << corners;
        EXPECT_FALSE(beyond.IntersectsPolygon(polygon)) << corners;
    }

    // Touching the frustum at a single corner counts: points on a plane are inside.
    const Vec3 touching[3] = {{1, 0, 0}, {3, 0, -1}, {3, 0, 1}};
    EXPECT_TRUE(kCube.IntersectsPolygon(touching, 3));
}

TEST(PlaneTest, IntersectionLineOfTwoPlanes)
{
    // The direction is the cross product of the normals, left unscaled: (2, 0, 0) × (0, 0, 3) =
    // (0, −6, 0). The expected points are those of the lines nearest the origin.
    const struct { Plane a, b; bool meets; Vec3 point, direction; const char* name; } cases[] = {
        {Plane({1, 0, 0}, -1), Plane({0, 1, 0}, -2), true, {1, 2, 0}, {0, 0, 1}, "x = 1 and y = 2"},
        {Plane({2, 0, 0}, -2), Plane({0, 0, 3}, -6), true, {1, 0, 2}, {0, -6, 0}, "normals not unit"},
        {Plane({1, 1, 0}, 0), Plane({0, 1, 0}, -1), true, {-1, 1, 0}, {0, 0, 1}, "slanted"},
        {Plane({1, 0, 0}, -1), Plane({2, 0, 0}, 3), false, {}, {}, "parallel"},
        {Plane({0, 1, 0}, 0), Plane({0, -1, 0}, 0), false, {}, {}, "the same plane, facing away"},
    };
    for (const auto& c : cases) {
        // The sevens reveal a write: when the planes are parallel, point must come back unchanged.
        Vec3 point(7, 7, 7), direction(7, 7, 7);
        EXPECT_EQ(c.meets, c.a.GetIntersectionLine(c.b, point, direction)) << c.name;
        if (c.meets) {
            ExpectVec3Near(c.point, point, c.name);
            ExpectVec3Near(c.direction, direction, c.name);
        } else {
            EXPECT_EQ(Vec3(7, 7, 7), point) << c.name;
        }
    }
}

TEST(PlaneTest, ClippingKeepsTheInside)
{
    const Plane rightHalf(Vec3(1, 0, 0), 0.0f); // x >= 0
    const std::vector<Vec3> square = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};

    std::vector<Vec3> halved = square;
    ClipPolygonByPlane(halved, rightHalf);
    // The first edge enters, adding the crossing (0, 0, −1) and its end point. The second adds its
    // end point, the third leaves and adds just the crossing (0, 0, 1), and the fourth lies
    // outside and adds nothing.
    const std::vector<Vec3> expected = {{0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(expected, halved);

    // Each edge hands on its end point, so an untouched polygon starts one point later.
    std::vector<Vec3> inside = {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}};
    ClipPolygonByPlane(inside, rightHalf);
    EXPECT_EQ((std::vector<Vec3>{{2, 0, 0}, {2, 0, 1}, {1, 0, 0}}), inside);

    std::vector<Vec3> outside = {{-1, 0, 0}, {-2, 0, 0}, {-2, 0, 1}};
    ClipPolygonByPlane(outside, rightHalf);
    EXPECT_TRUE(outside.empty());

    // The bounded form needs room for every point it writes.
    Vec3 buffer[4];
    unsigned count = 99;
    // The half square still has four corners, so room for 3 fails; count is not checked in that
    // case.
    EXPECT_FALSE(ClipPolygonByPlaneBounded(square.data(), 4, rightHalf, buffer, 3, count));
    ASSERT_TRUE(ClipPolygonByPlaneBounded(square.data(), 4, rightHalf, buffer, 4, count));
    ASSERT_EQ(4u, count);
    EXPECT_EQ(expected, std::vector<Vec3>(buffer, buffer + 4));

    const std::vector<Vec3> outsideTriangle = {{-1, 0, 0}, {-2, 0, 0}, {-2, 0, 1}};
    count = 99;
    // An empty result is still a success with count 0, and so is an empty input with a null
    // pointer. Callers have to read count to learn whether something is left.
    EXPECT_TRUE(ClipPolygonByPlaneBounded(outsideTriangle.data(), 3, rightHalf, buffer, 4, count));
    EXPECT_EQ(0u, count);
    count = 99;
    EXPECT_TRUE(ClipPolygonByPlaneBounded(nullptr, 0, rightHalf, buffer, 4, count));
    EXPECT_EQ(0u, count);
}

} // namespace
} // namespace GAME
