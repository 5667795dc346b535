/*
 * Checks the box types that collision and culling rest on: axis-aligned, oriented and integer
 * boxes, and the box that collects contacts. Boxes are held as a centre and half extents, so the
 * expected values are mostly worked out from sums and differences of those. The axis-aligned and
 * oriented types are also checked against each other, as they convert both ways and share one
 * corner order. Exact comparison is used where the arithmetic has exact results, and a tolerance
 * where rotations bring rounding.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"
#include "Support/GeometryChecks.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;

// The half extents are 1, so the box runs from -1 to 1 and its sides are 2 long.
const ABBox kUnitBox(Vec3(), Vec3(1, 1, 1));

TEST(ABBoxTest, ContainsIncludesFacesAndRejectsNaN)
{
    // The box spans 0 to 2 on X, 1 to 3 on Y and 2 to 4 on Z. A NaN coordinate makes ordered
    // comparisons false, so a test that only looked for points outside would wrongly let it in.
    const ABBox box(Vec3(1, 2, 3), Vec3(1, 1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { Vec3 point; bool inside; } cases[] = {
        {{1, 2, 3}, true},   {{2, 2, 3}, true},  {{0, 1, 2}, true},
        {{2.01f, 2, 3}, false}, {{1, 2, 1.99f}, false}, {{nan, 2, 3}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.point)) << c.point.x << "," << c.point.y << "," << c.point.z;

    // With no size at all, the box still contains its own centre, because the limits are
    // inclusive.
    const ABBox flat(Vec3(1, 2, 3), Vec3());
    EXPECT_TRUE(flat.Contains(Vec3(1, 2, 3)));
    EXPECT_FALSE(flat.Contains(Vec3(1, 2, 3.001f)));
}

TEST(ABBoxTest, CornersRunRoundTheLowerThenTheUpperFace)
{
    const ABBox box(Vec3(10, 20, 30), Vec3(1, 2, 3));
    Vec3 corners[8];
    box.GetCorners(corners);
    // Each face goes (-,-), (+,-), (+,+), (-,+) in X and Z, first at the low Y of 18 and then at
    // 22, so corner i + 4 lies straight above corner i.
    const Vec3 expected[8] = {{9, 18, 27},  {11, 18, 27}, {11, 18, 33}, {9, 18, 33},
                              {9, 22, 27},  {11, 22, 27}, {11, 22, 33}, {9, 22, 33}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << "corner " << i;

    // An oriented box without rotation gives the same corners in the same order.
    Vec3 oriented[8];
    OBBox::FromABBox(box).GetCorners(oriented);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], oriented[i]) << "corner " << i;
}

TEST(ABBoxTest, MergeAndAddPointsEncloseEverything)
{
    // The first pair spans -1 to 1 and 2 to 4 on X; together that is -1 to 4, hence centre 1.5 and
    // half extent 2.5. In the second pair the other box lies inside, so nothing may change.
    const struct { ABBox a, b; ABBox merged; } cases[] = {
        {kUnitBox, ABBox(Vec3(3, 0, 0), Vec3(1, 1, 1)), ABBox(Vec3(1.5f, 0, 0), Vec3(2.5f, 1, 1))},
        {kUnitBox, ABBox(Vec3(0.5f, 0, 0), Vec3(0.1f, 0.1f, 0.1f)), kUnitBox},
        {ABBox(Vec3(0, 0, 0), Vec3()), ABBox(Vec3(2, 4, -6), Vec3()), ABBox(Vec3(1, 2, -3), Vec3(1, 2, 3))},
    };
    for (const auto& c : cases) {
        ABBox merged = c.a;
        merged.Merge(c.b);
        EXPECT_EQ(c.merged.centre, merged.centre);
        EXPECT_EQ(c.merged.halfExtents, merged.halfExtents);
    }

    // Starting from a point at the origin, X grows to -1 to 2 and Y to 0 to 3, which gives centres
    // of 0.5 and 1.5 with half extents of 1.5 each.
    ABBox grown{Vec3(), Vec3()};
    const Vec3 points[] = {{2, 0, 0}, {-1, 3, 0}};
    grown.AddPoints(points, 2);
    EXPECT_EQ(Vec3(0.5f, 1.5f, 0), grown.centre);
    EXPECT_EQ(Vec3(1.5f, 1.5f, 0), grown.halfExtents);

    ABBox untouched = kUnitBox;
    // A null array is ignored even with a count of 2, and a count of 0 leaves the box alone even
    // with a valid array.
    untouched.AddPoints(nullptr, 2);
    untouched.AddPoints(points, 0);
    EXPECT_EQ(kUnitBox.centre, untouched.centre);
    EXPECT_EQ(kUnitBox.halfExtents, untouched.halfExtents);
}

TEST(ABBoxTest, FromOBBoxEnclosesTheTurnedBox)
{
    const Vec3 half(1, 2, 3);
    // A world half extent is the sum of the box's half extents, each weighted by how far its axis
    // points along that world axis. After a quarter turn about Z, X takes the whole 2 and Y the
    // whole 1.
    const ABBox quarter = ABBox::FromOBBox(OBBox(half, Turned(Vec3(0, 0, 1), kPi / 2, Vec3(5, 6, 7))));
    EXPECT_EQ(Vec3(5, 6, 7), quarter.centre);
    ExpectVec3Near(Vec3(2, 1, 3), quarter.halfExtents, "quarter turn about Z swaps x and y");

    const ABBox eighth = ABBox::FromOBBox(OBBox(half, Turned(Vec3(0, 1, 0), kPi / 4, Vec3())));
    // At 45 degrees the half extents 1 and 3 each add √0.5 of their length to both X and Z: 4 ×
    // 0.707 is about 2.83.
    const float diagonal = 4.0f * std::sqrt(0.5f);
    ExpectVec3Near(Vec3(diagonal, 2, diagonal), eighth.halfExtents, "eighth turn about Y");
}

TEST(ABBoxTest, OverlapWithBoxesAndSpheresCountsTouching)
{
    const struct { ABBox other; bool overlaps; const char* name; } boxes[] = {
        {ABBox(Vec3(2, 0, 0), Vec3(1, 1, 1)), true, "touching faces"},
        {ABBox(Vec3(2.01f, 0, 0), Vec3(1, 1, 1)), false, "small gap"},
        {ABBox(Vec3(1, 1, 2.5f), Vec3(1, 1, 1)), false, "overlap on x and y only"},
        {ABBox(Vec3(1, 0.5f, 0), Vec3()), true, "zero-size box on a face"},
    };
    for (const auto& c : boxes) {
        EXPECT_EQ(c.overlaps, kUnitBox.Intersects(c.other)) << c.name;
        // The answer must not depend on which box is asked, so each pair is tried both ways round.
        EXPECT_EQ(c.overlaps, c.other.Intersects(kUnitBox)) << c.name << " (swapped)";
    }

    // The point of the box nearest to (2, 2, 0) is (1, 1, 0), about 1.414 away, so a radius of 1.5
    // reaches it and 1.4 does not. Comparing each axis on its own would accept both.
    const struct { Sphere sphere; bool overlaps; const char* name; } spheres[] = {
        {Sphere(Vec3(2, 2, 0), 1.5f), true, "reaches the edge"},
        {Sphere(Vec3(2, 2, 0), 1.4f), false, "falls short of the edge"},
        {Sphere(Vec3(3, 0, 0), 2.0f), true, "touches a face"},
        {Sphere(Vec3(0.2f, 0, 0), 0.01f), true, "inside"},
        {Sphere(Vec3(1, 0, 0), 0.0f), true, "zero radius on a face"},
    };
    for (const auto& c : spheres)
        EXPECT_EQ(c.overlaps, kUnitBox.Intersects(c.sphere)) << c.name;
}

// Two boxes are apart if their projections are disjoint on some axis: three world axes, three axes
// of the turned box and nine cross products of their edges. The cases include ones where a single
// kind of axis shows the gap, so leaving out a group would report a false overlap.
TEST(ABBoxTest, OverlapWithOrientedBoxTriesAllFifteenAxes)
{
    const Vec3 one(1, 1, 1);
    const Vec3 diagonal(1, 1, 0);
    // Turned by 45 degrees about Y, the box reaches √2 along X, so contact ends at 1 + 1.414 =
    // 2.414, between the cases at 2.3 and 2.5. Facing the corner, the limit is the same 2.414
    // along the diagonal: 1.6 × √2 is about 2.26 and 1.9 × √2 about 2.69.
    const struct { OBBox box; bool overlaps; const char* name; } cases[] = {
        {OBBox(one, Coords::FromOrigin(Vec3(2, 0, 0))), true, "touching faces"},
        {OBBox(one, Coords::FromOrigin(Vec3(2.1f, 0, 0))), false, "apart along world x"},
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(2.3f, 0, 0))), true, "turned edge reaches in"},
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(2.5f, 0, 0))), false, "turned edge falls short"},
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(1.6f, 0, 1.6f))), true, "facing a corner, close"},
        {OBBox(one, Turned(Vec3(0, 1, 0), kPi / 4, Vec3(1.9f, 0, 1.9f))), false, "facing a corner, apart"},
        {OBBox(one, Turned(diagonal, kPi / 4, Vec3(-2, 2, -1.5f))), false, "apart along a box axis only"},
        {OBBox(one, Turned(diagonal, kPi / 4, Vec3(-0.5f, 0.5f, 3))), false, "apart along a world axis only"},
        {OBBox(one, Turned(diagonal, kPi / 3, Vec3(-1.6f, 0, -2))), true, "skewed, close"},
        {OBBox(one, Turned(diagonal, kPi / 3, Vec3(-2, 0, -2.5f))), false, "apart along an edge cross product"},
        {OBBox(Vec3(), Coords::FromOrigin(Vec3(1, 1, 1))), true, "zero-size box on a corner"},
        {OBBox(Vec3(), Coords::FromOrigin(Vec3(1.1f, 0, 0))), false, "zero-size box outside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.overlaps, kUnitBox.Intersects(c.box)) << c.name;
}

TEST(OBBoxTest, BuiltFromAxisAlignedBoxes)
{
    const ABBox box(Vec3(1, 0, 0), Vec3(1, 2, 3));
    const OBBox plain = OBBox::FromABBox(box);
    EXPECT_EQ(box.halfExtents, plain.halfExtents);
    EXPECT_EQ(Vec3(1, 0, 0), plain.placement.origin);
    EXPECT_EQ(Vec3(1, 0, 0), plain.placement.xAxis);
    EXPECT_EQ(Vec3(0, 0, 1), plain.placement.zAxis);

    const Coords placement = Turned(Vec3(0, 1, 0), kPi / 2, Vec3(5, 0, 0));
    const OBBox placed = OBBox::FromTransformedABBox(placement, box);
    EXPECT_EQ(box.halfExtents, placed.halfExtents);
    EXPECT_EQ(placement.xAxis, placed.placement.xAxis);
    EXPECT_EQ(placement.zAxis, placed.placement.zAxis);
    // The local centre (1, 0, 0) is turned to (0, 0, -1) and then moved by (5, 0, 0). Using the
    // placement's origin directly would lose the box's own offset.
    ExpectVec3Near(Vec3(5, 0, -1), placed.placement.origin, "centre carried by the placement");
    // The arguments are accepted in either order and must give the same box.
    EXPECT_EQ(placed.placement.origin, OBBox::FromTransformedABBox(box, placement).placement.origin);
}

TEST(OBBoxTest, TransformCarriesEveryCorner)
{
    const OBBox box(Vec3(1, 2, 3), Turned(Vec3(1, 1, 0), 0.7f, Vec3(4, -2, 1)));
    const Coords by = Turned(Vec3(0, 1, 1), -1.2f, Vec3(-3, 8, 2));
    const OBBox moved = box.Transform(by);
    // A turn and a move do not change size, so the half extents must come through bit for bit.
    EXPECT_EQ(box.halfExtents, moved.halfExtents);

    Vec3 before[8], after[8];
    box.GetCorners(before);
    moved.GetCorners(after);
    // Corner i must still be corner i after the move, so the order is checked along with the
    // positions. The wider tolerance allows for rounding from two combined rotations.
    for (int i = 0; i < 8; ++i)
        ExpectVec3Near(by.TransformPoint(before[i]), after[i], "corner", 1e-4f);

    // Corners are origin +- hx X +- hy Y +- hz Z in the axis-aligned order.
    const OBBox quarter(Vec3(1, 2, 3), Turned(Vec3(0, 1, 0), kPi / 2, Vec3()));
    quarter.GetCorners(after);
    // Corner 1 is +1 × (0, 0, -1), -2 × (0, 1, 0) and -3 × (1, 0, 0), which add up to (-3, -2,
    // -1).
    ExpectVec3Near(Vec3(-3, -2, -1), after[1], "(+,-,-): X is -z, Z is +x");
    ExpectVec3Near(Vec3(3, 2, 1), after[7], "(-,+,+)");
}

TEST(IntSpaceBoxTest, ContainsAllowsAMarginOfThree)
{
    // On X the box covers 8 to 12 and the margin widens that to 5 to 15, still inclusive.
    // ContainsXZ applies the same limits but leaves Y out.
    const IntSpaceBox box(IntVec3(10, 0, 0), IntVec3(2, 2, 2));
    const struct { Vec3 point; bool inside, insideXZ; } cases[] = {
        {{10, 0, 0}, true, true},
        {{15, 5, -5}, true, true},     // 3 outside on every axis
        {{16, 0, 0}, false, false},    // 4 outside on x
        {{10, 6, 0}, false, true},     // 4 outside on y only
        {{10, 0, -6}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.inside, box.Contains(c.point)) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_EQ(c.insideXZ, box.ContainsXZ(c.point)) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
    const IntSpaceBox empty;
    EXPECT_EQ(IntVec3(), empty.centre);
    EXPECT_EQ(IntVec3(), empty.halfExtents);
}

TEST(IntSpaceBoxTest, MergeHalvesTowardsZeroAndIntersectsCountsTouching)
{
    // Centre and half extent are integer halves with the fraction dropped, so an odd span comes
    // out one unit short: 0 to 5 gives 5 / 2 = 2 for both. For -5 to 0 the centre is -2, not -3,
    // and the far end at -5 is lost.
    const struct { IntSpaceBox a, b, merged; } merges[] = {
        {{{0, 0, 0}, {1, 1, 1}}, {{4, 0, 0}, {1, 1, 1}}, {{2, 0, 0}, {3, 1, 1}}},
        {{{0, 0, 0}, {0, 0, 0}}, {{5, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {2, 0, 0}}},    // 0..5 becomes 0..4
        {{{0, 0, 0}, {0, 0, 0}}, {{-5, 0, 0}, {0, 0, 0}}, {{-2, 0, 0}, {2, 0, 0}}},  // -5..0 becomes -4..0
    };
    for (const auto& m : merges) {
        IntSpaceBox merged = m.a;
        merged.Merge(m.b);
        EXPECT_EQ(m.merged.centre, merged.centre);
        EXPECT_EQ(m.merged.halfExtents, merged.halfExtents);
    }

    // Unlike Contains, Intersects has no margin: a box starting at x = 2 touches this one and
    // counts, while one starting at 3 is already apart.
    const IntSpaceBox box({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(box.Intersects(IntSpaceBox({5, 0, 0}, {3, 1, 1})));
    EXPECT_FALSE(box.Intersects(IntSpaceBox({6, 0, 0}, {3, 1, 1})));
    EXPECT_FALSE(box.Intersects(IntSpaceBox({0, 0, -5}, {2, 2, 2})));
}

CollisionContact ContactOfDepth(float depth)
{
    CollisionContact contact;
    contact.depth = depth;
    // The depth is repeated in the position, so a contact can still be told apart after it has
    // been stored or moved.
    contact.point = Vec3(depth, 0, 0);
    return contact;
}

TEST(CollisionBoxTest, KeepsTheFourDeepestAcceptableContacts)
{
    // The second argument is the greatest depth a contact may have. The quarter turn about Z swaps
    // the X and Y half extents in the bounds, which are derived from the oriented box.
    CollisionBox box(OBBox(Vec3(1, 2, 3), Turned(Vec3(0, 0, 1), kPi / 2, Vec3(5, 6, 7))), 1.0f);
    EXPECT_EQ(5.0f, box.bounds.centre.x);
    ExpectVec3Near(Vec3(2, 1, 3), box.bounds.halfExtents, "bounds");
    EXPECT_EQ(0u, box.contactCount);

    // The rows build on one another, as one box takes the contacts in turn. Once four are held, a
    // newcomer must be strictly deeper than the shallowest and takes over its slot, so the others
    // keep their places: 0.6 replaces the 0.2 in slot 1, which leaves slot 3 the shallowest, and
    // 1.0 then replaces that one.
    const struct { float depth; bool kept; std::vector<float> depths; uint32_t shallowest; } steps[] = {
        {0.5f, true, {0.5f}, 0},
        {0.2f, true, {0.5f, 0.2f}, 1},
        {0.8f, true, {0.5f, 0.2f, 0.8f}, 1},
        {0.2f, true, {0.5f, 0.2f, 0.8f, 0.2f}, 1},    // ties: the first is the shallowest
        {1.5f, false, {0.5f, 0.2f, 0.8f, 0.2f}, 1},   // deeper than allowed
        {0.1f, false, {0.5f, 0.2f, 0.8f, 0.2f}, 1},   // shallower than all kept
        {0.2f, false, {0.5f, 0.2f, 0.8f, 0.2f}, 1},   // only as deep as the shallowest
        {0.6f, true, {0.5f, 0.6f, 0.8f, 0.2f}, 3},
        {1.0f, true, {0.5f, 0.6f, 0.8f, 1.0f}, 0},    // exactly the allowed depth
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.kept, box.AddContact(ContactOfDepth(step.depth))) << "depth " << step.depth;
        // Stops the test on a wrong count, so the loop below does not compare slots that hold no
        // contact.
        ASSERT_EQ(step.depths.size(), box.contactCount);
        for (size_t i = 0; i < step.depths.size(); ++i)
            EXPECT_EQ(step.depths[i], box.contacts[i].depth) << "after depth " << step.depth << ", slot " << i;
        EXPECT_EQ(step.shallowest, box.shallowest) << "after depth " << step.depth;
    }
}

TEST(CollisionBoxTest, TranslateMovesBoxBoundsAndKeptContactsOnly)
{
    CollisionBox box(OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(1, 2, 3))), 5.0f);
    box.AddContact(ContactOfDepth(0.5f));
    box.AddContact(ContactOfDepth(0.25f));
    // Only slots below contactCount, here 0 and 1, hold contacts. A recognisable point in slot 2
    // shows whether Translate goes past them.
    box.contacts[2].point = Vec3(100, 100, 100); // unused slot

    // The oriented box, its bounds and the contact points are all in world space, so they have to
    // move together or later tests would mix old and new positions.
    box.Translate(Vec3(10, 0, -1));
    EXPECT_EQ(Vec3(11, 2, 2), box.box.placement.origin);
    EXPECT_EQ(Vec3(11, 2, 2), box.bounds.centre);
    EXPECT_EQ(Vec3(10.5f, 0, -1), box.contacts[0].point);
    EXPECT_EQ(Vec3(10.25f, 0, -1), box.contacts[1].point);
    EXPECT_EQ(Vec3(100, 100, 100), box.contacts[2].point);
}

} // namespace
} // namespace GAME
