/*
 * Checks a loose quadtree over the X-Z plane that files items by their boxes and answers box,
 * sphere, frustum and ray queries. The tree is intrusive: it reaches an item's box, owning node
 * and list neighbours through SpaceTraits, so the links live in the items and their addresses must
 * stay fixed while they are filed. Insert sends an item down to the deepest node that fits it,
 * Update refiles it after the caller has changed its box, and Remove unlinks it and prunes nodes
 * left empty. The query tests share a fixture with ten small boxes along the diagonal.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Space.h"
#include "Engine/Math/Frustum.h"

namespace GAME {

// A plain item with a box, as a grid cell would be kept.
struct BoxItem
{
    ABBox box;
    ABBox alternate;
    bool hasAlternate = false;
    // Null while the item is in no space; the tests read it to see where an item was filed.
    SpaceNode<BoxItem>* node = nullptr;
    BoxItem* previous = nullptr;
    BoxItem* next = nullptr;
};

template <>
struct SpaceTraits<BoxItem>
{
    // Asking for the alternate box of an item that has none falls back to the main box, so such
    // items still turn up in alternate queries.
    static ABBox GetBox(const BoxItem& item, bool alternate)
    {
        return alternate && item.hasAlternate ? item.alternate : item.box;
    }
    static SpaceNode<BoxItem>* GetNode(const BoxItem& item) { return item.node; }
    static void SetNode(BoxItem& item, SpaceNode<BoxItem>* node) { item.node = node; }
    static BoxItem* GetPrevious(const BoxItem& item) { return item.previous; }
    static void SetPrevious(BoxItem& item, BoxItem* other) { item.previous = other; }
    static BoxItem* GetNext(const BoxItem& item) { return item.next; }
    static void SetNext(BoxItem& item, BoxItem* other) { item.next = other; }
};

namespace {

using BoxSpace = Space<BoxItem>;

BoxItem MakeItem(const Vec3& centre, const Vec3& half)
{
    BoxItem item;
    item.box = ABBox(centre, half);
    return item;
}

// The frustum of an axis-aligned box: six inward planes.
Frustum BoxFrustum(const Vec3& min, const Vec3& max)
{
    // A point p is inside a plane when normal · p + d is not negative. With min.x = 0 and max.x =
    // 32, the first two planes give x >= 0 and 32 - x >= 0.
    Frustum frustum;
    frustum.AddPlane(Plane(Vec3(1, 0, 0), -min.x));
    frustum.AddPlane(Plane(Vec3(-1, 0, 0), max.x));
    frustum.AddPlane(Plane(Vec3(0, 1, 0), -min.y));
    frustum.AddPlane(Plane(Vec3(0, -1, 0), max.y));
    frustum.AddPlane(Plane(Vec3(0, 0, 1), -min.z));
    frustum.AddPlane(Plane(Vec3(0, 0, -1), max.z));
    return frustum;
}

TEST(SpaceTest, RootIsLooseAndPlacementFollowsFit)
{
    BoxSpace space(50.0f, 50.0f, 50.0f, 50.0f);
    // The half extent of 50 asked for becomes 54.5, so the root reaches from -4.5 to 104.5 on X
    // and neighbouring nodes can overlap a little.
    EXPECT_FLOAT_EQ(space.GetRoot().halfExtents.x, 54.5f);
    EXPECT_EQ(space.GetRoot().centre.x, 50.0f);

    struct Case
    {
        Vec3 centre;
        Vec3 half;
        bool staysInRoot;
    };
    const Case cases[] = {
        {{50, 0, 50}, {60, 1, 60}, true},  // larger than every quadrant
        {{50, 0, 20}, {5, 1, 2}, true},    // straddles the X boundary beyond the looseness
        {{10, 0, 10}, {1, 1, 1}, false},   // deep in quadrant 0
        {{90, 5, 90}, {1, 1, 1}, false},   // deep in quadrant 3
    };
    for (const Case& c : cases)
    {
        BoxItem item = MakeItem(c.centre, c.half);
        space.Insert(item);
        EXPECT_EQ(item.node == &space.GetRoot(), c.staysInRoot) << c.centre.x << "," << c.centre.z;
        if (!c.staysInRoot)
        {
            EXPECT_GT(item.node->depth, 0);
            // Fit is judged on X and Z alone. Height does not limit how deep an item goes; the
            // nodes stretch vertically to cover it instead.
            EXPECT_TRUE(IsInsideXZ(item.box, item.node->GetBox()));
            // The node's vertical extent and every ancestor's cover the item.
            for (auto* n = item.node; n != nullptr; n = n->parent)
                EXPECT_GE(n->centre.y + n->halfExtents.y, item.box.centre.y + item.box.halfExtents.y);
        }
        // The item must leave before it goes out of scope, since the next round uses the same
        // space and would otherwise meet links into a dead object.
        space.Remove(item);
        EXPECT_EQ(item.node, nullptr);
        EXPECT_FALSE(space.GetRoot().HasChildren());
    }
}

// An item of no size fits every child: it goes down only as far as nodes
// keep a useful size, not a thousand levels.
TEST(SpaceTest, AnItemOfNoSizeStopsWhereNodesBecomeTiny)
{
    BoxSpace space(50.0f, 50.0f, 50.0f, 50.0f);
    BoxItem point = MakeItem({5, 0, 5}, {0, 0, 0});
    space.Insert(point);
    ASSERT_NE(point.node, nullptr);
    // The limits are wide on purpose: they prove that the point sinks well below the root and that
    // the descent ends, without fixing the exact level.
    EXPECT_GT(point.node->depth, 5);
    EXPECT_LT(point.node->depth, 20);
    // The larger of the two extents is compared, so a long thin node would count as big enough by
    // its long side.
    EXPECT_GE(std::max(point.node->halfExtents.x, point.node->halfExtents.z), BoxSpace::kSmallestHalfExtent);
    EXPECT_TRUE(IsInsideXZ(point.box, point.node->GetBox()));
    space.Remove(point);
    EXPECT_FALSE(space.GetRoot().HasChildren());
}

TEST(SpaceTest, RemovingPrunesEmptyNodesButKeepsOccupiedOnes)
{
    BoxSpace space(50.0f, 50.0f, 50.0f, 50.0f);
    // Both items lie below 50 on X and Z and so share the first quadrant; removing one must not
    // take nodes the other still needs.
    BoxItem deep = MakeItem({5, 0, 5}, {0.5f, 0.5f, 0.5f});
    BoxItem sibling = MakeItem({30, 0, 30}, {1, 1, 1});
    space.Insert(deep);
    space.Insert(sibling);
    ASSERT_GT(deep.node->depth, 1);
    const auto* siblingNode = sibling.node;
    space.Remove(deep);
    // The sibling's node survives; the emptied branch below it is gone.
    EXPECT_EQ(sibling.node, siblingNode);
    std::vector<BoxItem*> all;
    space.GetAll(all);
    EXPECT_EQ(all, std::vector<BoxItem*>{&sibling});
    space.Remove(sibling);
    EXPECT_FALSE(space.GetRoot().HasChildren());
    space.Remove(sibling); // not in the space: nothing
}

TEST(SpaceTest, TraversalPutsNewestFirstWithinANodeThenChildrenInOrder)
{
    BoxSpace space(50.0f, 50.0f, 50.0f, 50.0f);
    // Both big boxes outgrow the quadrants and share the root's list, where a new item goes to the
    // front: bigB comes before bigA. Quadrant 3 is filled before quadrant 0 to show that children
    // are visited by index, not by insertion order.
    BoxItem bigA = MakeItem({50, 0, 50}, {80, 1, 80});
    BoxItem bigB = MakeItem({50, 0, 50}, {70, 1, 70});
    BoxItem quadrant3 = MakeItem({80, 0, 80}, {1, 1, 1});
    BoxItem quadrant0 = MakeItem({20, 0, 20}, {1, 1, 1});
    for (BoxItem* item : {&bigA, &bigB, &quadrant3, &quadrant0})
        space.Insert(*item);
    std::vector<BoxItem*> all;
    space.GetAll(all);
    EXPECT_EQ(all, (std::vector<BoxItem*>{&bigB, &bigA, &quadrant0, &quadrant3}));
}

TEST(SpaceTest, UpdateRefilesMovedItems)
{
    BoxSpace space(50.0f, 50.0f, 50.0f, 50.0f);
    BoxItem item = MakeItem({20, 0, 20}, {1, 1, 1});
    space.Insert(item);
    const int depth = item.node->depth;
    // Changing the box does not move the item in the tree; Update has to follow. 20 and 80 mirror
    // each other about the centre at 50, so an equal-sized box ends at the same depth.
    item.box.centre = Vec3(80, 0, 80);
    space.Update(item);
    EXPECT_TRUE(IsInsideXZ(item.box, item.node->GetBox()));
    EXPECT_EQ(item.node->depth, depth);
    std::vector<BoxItem*> found;
    space.GetInBox(found, ABBox(Vec3(20, 0, 20), Vec3(5, 5, 5)), false);
    EXPECT_TRUE(found.empty());
    // Risen within its node: the node and its ancestors widen upwards.
    item.box.centre.y = 40.0f;
    space.Update(item);
    for (auto* n = item.node; n != nullptr; n = n->parent)
        EXPECT_GE(n->centre.y + n->halfExtents.y, 41.0f);
    // This query covers heights 39 to 41, so it reaches the item only if the nodes above it were
    // widened too.
    space.GetInBox(found, ABBox(Vec3(80, 40, 80), Vec3(1, 1, 1)), false);
    EXPECT_EQ(found, std::vector<BoxItem*>{&item});
    space.Remove(item);
}

class SpaceQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
        {
            // Item i is centred at 5 + 10i on X and Z and spans one unit either way, so item 2
            // covers 24 to 26. Each has its own allocation because the space links items by
            // address and a growing vector would move them.
            items.push_back(std::make_unique<BoxItem>(MakeItem(Vec3(5.0f + 10.0f * i, 0, 5.0f + 10.0f * i), Vec3(1, 1, 1))));
            space.Insert(*items.back());
        }
    }
    void TearDown() override
    {
        // Items are unlinked while both they and the space are alive; members are destroyed in
        // reverse order, so the items would go first.
        for (auto& item : items)
            space.Remove(*item);
    }
    BoxItem* At(int i) { return items[i].get(); }

    BoxSpace space{50.0f, 50.0f, 50.0f, 50.0f};
    std::vector<std::unique_ptr<BoxItem>> items;
};

TEST_F(SpaceQueryTest, BoxSphereAndAlternateBoxes)
{
    std::vector<BoxItem*> found;
    // The box covers 14 to 26, which takes in items 1 (14 to 16) and 2 (24 to 26). Both lists are
    // sorted by address so that the tree's visiting order does not matter.
    space.GetInBox(found, ABBox(Vec3(20, 0, 20), Vec3(6, 1, 6)), false);
    std::sort(found.begin(), found.end());
    std::vector<BoxItem*> expected{At(1), At(2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    found.clear(); // above every box: nothing despite the X-Z overlap
    space.GetInBox(found, ABBox(Vec3(20, 10, 20), Vec3(6, 1, 6)), false);
    EXPECT_TRUE(found.empty());

    // Item 0 has its top at y = 1. From 2.9 a radius of 2 reaches down to 0.9; from 3.1 it stops
    // at 1.1.
    found.clear(); // a reaching sphere counts, a near miss does not
    space.GetInSphere(found, Sphere(Vec3(5, 2.9f, 5), 2.0f), false);
    EXPECT_EQ(found, std::vector<BoxItem*>{At(0)});
    found.clear();
    space.GetInSphere(found, Sphere(Vec3(5, 3.1f, 5), 2.0f), false);
    EXPECT_TRUE(found.empty());

    At(9)->hasAlternate = true;
    // The alternate box rises to y = 20 while the main one ends at 1, and the query sits at 14 to
    // 16. No Update follows the change, yet the alternate query must still find the item.
    At(9)->alternate = ABBox(Vec3(95, 0, 95), Vec3(1, 20, 1));
    found.clear();
    space.GetInBox(found, ABBox(Vec3(95, 15, 95), Vec3(1, 1, 1)), true);
    EXPECT_EQ(found, std::vector<BoxItem*>{At(9)});
    found.clear();
    space.GetInBox(found, ABBox(Vec3(95, 15, 95), Vec3(1, 1, 1)), false);
    EXPECT_TRUE(found.empty());
}

TEST_F(SpaceQueryTest, FrustumsAreMergedSortedAndMarked)
{
    // The low frustum holds items 0 to 2 and the high one items 2 to 5, so together they give six
    // items with item 2 in both.
    const Frustum low = BoxFrustum(Vec3(0, -5, 0), Vec3(32, 5, 32));
    const Frustum high = BoxFrustum(Vec3(18, -5, 18), Vec3(60, 5, 60));
    std::vector<BoxItem*> found;
    space.GetInFrustums(found, &low, 1, false, false, nullptr);
    EXPECT_EQ(found.size(), 3u);

    const Frustum twins[2] = {low, low};
    found.clear();
    space.GetInFrustums(found, twins, 2, false, false, nullptr);
    EXPECT_EQ(found.size(), 3u); // each once
    // Pointers to separate objects have no guaranteed order under <, but std::less gives a total
    // one.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), std::less<BoxItem*>()));

    const Frustum pair[2] = {low, high};
    std::vector<bool> fromFirst;
    found.clear();
    space.GetInFrustums(found, pair, 2, false, false, &fromFirst);
    ASSERT_EQ(found.size(), 6u);
    ASSERT_EQ(fromFirst.size(), 6u);
    // Item 2, at x = 25, is in both frustums and must be marked as coming from the first; items 3
    // to 5 are past 32 and must not be.
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(fromFirst[i], found[i]->box.centre.x < 32.0f) << i;

    // A frustum without planes rules nothing out by itself, but the query must return nothing for
    // it, not the whole space.
    const Frustum empty;
    found.clear();
    space.GetInFrustums(found, &empty, 1, false, false, &fromFirst);
    EXPECT_TRUE(found.empty());
    space.GetInFrustums(found, nullptr, 0, false, false, nullptr);
    EXPECT_TRUE(found.empty());
}

TEST_F(SpaceQueryTest, PicksTheNearestAndListsAllHits)
{
    // The space leaves the exact test to this callable, which returns the distance along the ray,
    // or kNoHitDistance for a miss.
    auto hit = [](const BoxItem& item, const Ray& ray) { return item.box.GetIntersection(ray); };
    const Ray diagonal(Vec3(-10, 0, -10), Vec3(1, 0, 1).Unit());
    float distance = 0.0f;
    EXPECT_EQ(space.Pick(diagonal, hit, distance), At(0));
    const Ray backwards(Vec3(110, 0, 110), Vec3(-1, 0, -1).Unit());
    EXPECT_EQ(space.Pick(backwards, hit, distance), At(9));
    const Ray away(Vec3(-10, 0, -10), Vec3(-1, 0, 0));
    EXPECT_EQ(space.Pick(away, hit, distance), nullptr);
    EXPECT_EQ(distance, kNoHitDistance);

    std::vector<BoxItem*> all;
    // The ray enters item i at x = 4 + 10i, which is (14 + 10i) × 1.414 from its start: about
    // 19.8, 33.9 and 48.1 for items 0, 1 and 2.
    space.GetAllHits(all, diagonal, hit, 40.0f, false);
    EXPECT_EQ(all, (std::vector<BoxItem*>{At(0), At(1)})); // item 2 lies beyond 40
}

} // namespace
} // namespace GAME
