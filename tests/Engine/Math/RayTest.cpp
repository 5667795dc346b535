/*
 * Checks the distance along a ray to axis-aligned and oriented boxes, spheres and triangles. A
 * miss is reported as positive infinity, so distances can be compared without a separate flag.
 * Tables of rays feed each shape, and one helper compares the distances because infinity needs its
 * own check. The cases dwell on the borders where shapes differ: starting inside, starting on the
 * surface, grazing, running parallel to a face and shapes without any size.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;
const float kMiss = kNoHitDistance;

struct RayCase
{
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float expected; // kMiss for no hit
};

void ExpectDistance(float expected, float actual, const char* name)
{
    // Infinity minus infinity is not a number, so a tolerance check would fail on a correct miss.
    // The sign is checked as well, since negative infinity would sort before real hits.
    if (std::isinf(expected))
        EXPECT_TRUE(std::isinf(actual) && actual > 0.0f) << name << ": got " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-4f) << name;
}

TEST(RayTest, NoHitValueIsPositiveInfinityAndGetPointScalesDirection)
{
    EXPECT_TRUE(std::isinf(kNoHitDistance));
    EXPECT_GT(kNoHitDistance, 0.0f);
    EXPECT_FALSE(Intersection().IsHit());
    EXPECT_EQ(PhysicsSurface::None, Intersection().surface);
    // The point is origin + distance * direction: 2 + 3 * 1 = 5 in y.
    EXPECT_EQ(Vec3(1.0f, 5.0f, 3.0f), Ray(Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 1.0f, 0.0f)).GetPoint(3.0f));
}

TEST(RayTest, AxisAlignedBox)
{
    const ABBox unitBox(Vec3(), Vec3(1.0f, 1.0f, 1.0f));
    // A box is a centre and half extents, so this one runs from -1 to 1. In the slanted hit the
    // ray reaches x = -1 after 3 / 0.8 = 3.75 and y = -1 after 2 / 0.6 = 3.33; it is inside both
    // slabs from the later of the two.
    const RayCase cases[] = {
        {"straight at a face", {-5, 0, 0}, {1, 0, 0}, 4.0f},
        {"starts inside", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, 0.0f},
        {"starts on a face (faces are inside)", {1, 0, 0}, {1, 0, 0}, 0.0f},
        {"points away", {-5, 0, 0}, {-1, 0, 0}, kMiss},
        {"parallel to the y faces, outside their slab", {-5, 2, 0}, {1, 0, 0}, kMiss},
        {"parallel to the y faces, inside their slab", {-5, 0.5f, 0}, {1, 0, 0}, 4.0f},
        // The x face is farther than the y face's plane; the farther candidate wins.
        {"slanted, enters through x face", {-4, -3, 0}, {0.8f, 0.6f, 0}, 3.75f},
        {"slanted, passes beside the box", {-4, 0, 0}, {0.6f, 0.8f, 0}, kMiss},
        {"zero direction from outside", {-5, 0, 0}, {0, 0, 0}, kMiss},
    };
    for (const RayCase& c : cases)
        ExpectDistance(c.expected, unitBox.GetIntersection(Ray(c.origin, c.direction)), c.name);

    // With half extents of zero the box is a single point, which a ray can still hit because faces
    // count as inside.
    const ABBox pointBox(Vec3(2.0f, 0.0f, 0.0f), Vec3());
    ExpectDistance(2.0f, pointBox.GetIntersection(Ray(Vec3(), Vec3(1, 0, 0))), "zero-size box hit");
    ExpectDistance(kMiss, pointBox.GetIntersection(Ray(Vec3(0, 0.1f, 0), Vec3(1, 0, 0))), "zero-size box missed");
    ExpectDistance(0.0f, pointBox.GetIntersection(Ray(Vec3(2, 0, 0), Vec3(1, 0, 0))), "zero-size box at origin");
}

TEST(RayTest, OrientedBox)
{
    const OBBox box(Vec3(1.0f, 2.0f, 3.0f), Coords());
    // The half extents are 1, 2 and 3, so from z = 9 the near face at z = 3 is 6 away. A ray
    // starting on a face and heading in gets the opposite face, 2 away.
    const RayCase cases[] = {
        {"straight at a face", {-5, 0, 0}, {1, 0, 0}, 4.0f},
        {"from the far side", {0, 0, 9}, {0, 0, -1}, 6.0f},
        {"starts inside", {0.5f, 1, -2}, {0, 1, 0}, 0.0f},
        {"points away", {-5, 0, 0}, {-1, 0, 0}, kMiss},
        {"parallel to a face, outside its slab", {-5, 2.5f, 0}, {1, 0, 0}, kMiss},
        {"parallel to a face, inside its slab", {-5, 1.5f, 0}, {1, 0, 0}, 4.0f},
        {"passes beside", {-5, 0, 0}, {0.6f, 0.8f, 0}, kMiss},
        // On a face heading in, the ray ignores the face it starts on.
        {"starts on a face, heading in", {-1, 0, 0}, {1, 0, 0}, 2.0f},
    };
    for (const RayCase& c : cases)
        ExpectDistance(c.expected, box.GetIntersection(Ray(c.origin, c.direction)), c.name);

    // Turned 45 degrees about Y and moved: the ray meets the vertical edge first.
    const OBBox turned(Vec3(1, 1, 1), Coords::FromAxisAngle(Vec3(0, 1, 0), kPi / 4));
    OBBox moved = turned;
    moved.placement.origin = Vec3(10, 0, 0);
    // The turned unit box reaches sqrt(2) = 1.414 from its centre along x, so its edge is 15 -
    // 1.414 from the start. The same reach explains the miss at z = 1.5 below.
    ExpectDistance(15.0f - std::sqrt(2.0f), moved.GetIntersection(Ray(Vec3(-5, 0, 0), Vec3(1, 0, 0))),
                   "turned box, edge first");
    ExpectDistance(kMiss, moved.GetIntersection(Ray(Vec3(-5, 0, 1.5f), Vec3(1, 0, 0))), "turned box, beside");
}

TEST(RayTest, Sphere)
{
    const Sphere sphere(Vec3(), 2.0f);
    // A start strictly inside gives 0. From the surface, the ray crosses the sphere at 0 and 4
    // heading in, and at -4 and 0 heading out; the larger value is the answer in both cases.
    const RayCase cases[] = {
        {"straight at the centre", {-5, 0, 0}, {1, 0, 0}, 3.0f},
        {"starts inside", {0.5f, 0, 0}, {0, 1, 0}, 0.0f},
        {"points away", {-5, 0, 0}, {-1, 0, 0}, kMiss},
        {"passes beside", {-5, 3, 0}, {1, 0, 0}, kMiss},
        {"grazes", {-5, 2, 0}, {1, 0, 0}, 5.0f},
        {"starts on the surface heading in: the far side", {-2, 0, 0}, {1, 0, 0}, 4.0f},
        {"starts on the surface heading out", {-2, 0, 0}, {-1, 0, 0}, 0.0f},
    };
    for (const RayCase& c : cases)
        ExpectDistance(c.expected, sphere.GetIntersection(Ray(c.origin, c.direction)), c.name);

    const Sphere point(Vec3(3, 0, 0), 0.0f);
    ExpectDistance(3.0f, point.GetIntersection(Ray(Vec3(), Vec3(1, 0, 0))), "zero radius hit");
    ExpectDistance(kMiss, point.GetIntersection(Ray(Vec3(0, 0.5f, 0), Vec3(1, 0, 0))), "zero radius missed");
}

TEST(RayTest, Triangle)
{
    // In the plane y = 0; both faces can be hit.
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
    // The long edge is where x + z = 1: (0.5, 0.5) lies on it and counts as a hit, while (0.6,
    // 0.6) sums to 1.2 and misses.
    const RayCase cases[] = {
        {"from above", {0.25f, 5, 0.25f}, {0, -1, 0}, 5.0f},
        {"from below", {0.25f, -5, 0.25f}, {0, 1, 0}, 5.0f},
        {"on the long edge", {0.5f, 5, 0.5f}, {0, -1, 0}, 5.0f},
        {"beside the long edge", {0.6f, 5, 0.6f}, {0, -1, 0}, kMiss},
        {"parallel to the plane", {0.25f, 5, 0.25f}, {1, 0, 0}, kMiss},
        {"points away", {0.25f, 5, 0.25f}, {0, 1, 0}, kMiss},
        {"starts in the triangle", {0.25f, 0, 0.25f}, {1, 0, 0}, 0.0f},
        {"starts in the plane outside the triangle", {5, 0, 5}, {0, -1, 0}, kMiss},
    };
    for (const RayCase& rc : cases) {
        // A marker no case can produce, so that a miss which wrote to the hit point would show.
        Vec3 hit(-9, -9, -9);
        const float t = IntersectRayTriangle(rc.origin, rc.direction, a, b, c, hit);
        ExpectDistance(rc.expected, t, rc.name);
        if (std::isinf(rc.expected))
            EXPECT_EQ(Vec3(-9, -9, -9), hit) << rc.name << ": a miss leaves the hit point alone";
        else
            EXPECT_EQ(rc.origin + rc.direction * rc.expected, hit) << rc.name;
    }

    // A triangle without area has no plane: every ray misses.
    const Ray down(Vec3(0.5f, 5, 0), Vec3(0, -1, 0));
    ExpectDistance(kMiss, IntersectRayTriangle(down, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)), "collinear");
    ExpectDistance(kMiss, IntersectRayTriangle(down, Vec3(), Vec3(), Vec3()), "single point");
}

} // namespace
} // namespace GAME
