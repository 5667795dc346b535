/*
 * Checks the spatial index that holds terrain objects: where inserting places an object, how node
 * boxes grow, how removing prunes, and what the frustum and box queries return. Each fixture test
 * starts from a fresh space, inserts box-shaped doubles, and then either follows the node links up
 * to the root or inspects the query output. The objects are locals handed over by reference, so
 * results are compared by address. One test outside the fixture covers the class registry that
 * creates terrain objects by name.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainObject.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Support/TerrainDoubles.h"

namespace GAME {
namespace {

// A space over 0..100 in X and Z, as a terrain builds it.
class TerrainSpaceTest : public ::testing::Test
{
protected:
    // The root comes out wider than the 50 given here: the tests below expect a half extent of
    // 54.5, so in X it runs from -4.5 to 104.5.
    TerrainSpace space{50.0f, 50.0f, 50.0f, 50.0f};

    // Looks only at the parent's four direct slots and gives -1 for a deeper node, so callers
    // climb to a direct child first.
    static int Quadrant(const SpaceNode<TerrainObject>* parent, const SpaceNode<TerrainObject>* child)
    {
        for (int q = 0; q < 4; ++q)
            if (parent->children[q].get() == child)
                return q;
        return -1;
    }
    // The node is read from the object itself through the traits; it is null once the object has
    // been removed.
    static const SpaceNode<TerrainObject>* NodeOf(const TerrainObject& object)
    {
        return SpaceTraits<TerrainObject>::GetNode(object);
    }
};

TEST(TerrainObjectRegistry, TerrainObjectIsTheRootOfBlocksPlugsAndTiles)
{
    EXPECT_EQ(TerrainObject::GetStaticClassInfo().GetParent(), nullptr);
    for (const RTTI_ClassInfo* info : {&TerrainBlock::GetStaticClassInfo(), &TerrainPlug::GetStaticClassInfo(),
                                       &TerrainTile::GetStaticClassInfo()})
    {
        // An assertion rather than an expectation, because the next line dereferences the parent.
        ASSERT_NE(info->GetParent(), nullptr);
        EXPECT_STREQ(info->GetParent()->GetName(), "TerrainObject");
        EXPECT_TRUE(info->IsA(TerrainObject::GetStaticClassInfo()));
        EXPECT_FALSE(info->IsA(Object::GetStaticClassInfo())) << "no record makes one through the Object tree";
    }
    // The plug is held as an Object although its class info does not lead to Object: the C++ bases
    // and the registered chain differ here.
    std::unique_ptr<Object> plug(TerrainObject::GetStaticClassInfo().CreateObject("TerrainPlug"));
    ASSERT_NE(plug, nullptr);
    EXPECT_TRUE(plug->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()));
}

TEST_F(TerrainSpaceTest, AnObjectOnTheCentreLineGoesToTheLowerQuadrant)
{
    // The box takes a centre and half extents, so it spans 49 to 51 in X and straddles the centre
    // line, yet it must still go into a child.
    BoxTerrainObject onLine(ABBox(Vec3(50, 0, 20), Vec3(1, 1, 1)));
    space.Insert(onLine);
    const auto* node = NodeOf(onLine);
    ASSERT_NE(node, &space.GetRoot());
    // The object may sit several levels down, so climb to the root's direct child. The check above
    // keeps the climb from starting at the root, where it would miss its stop.
    while (node->parent != &space.GetRoot())
        node = node->parent;
    EXPECT_EQ(Quadrant(&space.GetRoot(), node), 0) << "x equal to the centre is the low side";
}

TEST_F(TerrainSpaceTest, AnObjectLargerThanAnyChildStaysAndWidensOnlyTheHeight)
{
    // Spans 0 to 60 in X and Z and 30 to 50 in height.
    BoxTerrainObject big(ABBox(Vec3(30, 40, 30), Vec3(30, 10, 30)));
    space.Insert(big);
    EXPECT_EQ(NodeOf(big), &space.GetRoot());
    EXPECT_FLOAT_EQ(space.GetRoot().halfExtents.x, 54.5f) << "inside the root: X and Z keep their size";
    // The height becomes the union of the 0 the root already had and the object's top at 50.
    EXPECT_FLOAT_EQ(space.GetRoot().centre.y - space.GetRoot().halfExtents.y, 0.0f);
    EXPECT_FLOAT_EQ(space.GetRoot().centre.y + space.GetRoot().halfExtents.y, 50.0f);
}

TEST_F(TerrainSpaceTest, RemovingTheLastObjectOfALeafPrunesUpToTheRoot)
{
    BoxTerrainObject deep(ABBox(Vec3(3, 0, 3), Vec3(0.5f, 0.5f, 0.5f)));
    space.Insert(deep);
    // A depth of three or more gives the removal a chain of emptied nodes to prune, not just one
    // leaf.
    ASSERT_GE(NodeOf(deep)->depth, 3);
    space.Remove(deep);
    EXPECT_EQ(NodeOf(deep), nullptr);
    EXPECT_FALSE(space.GetRoot().HasChildren());
    std::vector<TerrainObject*> all;
    space.GetAll(all);
    EXPECT_TRUE(all.empty());
}

TEST_F(TerrainSpaceTest, AnObjectPartlyOutsideTheRootEnlargesIt)
{
    // Reaches X 130 while the root ends at 104.5, so the root has to grow on that side.
    BoxTerrainObject outside(ABBox(Vec3(120, 0, 50), Vec3(10, 1, 10)));
    space.Insert(outside);
    const ABBox root = space.GetRoot().GetBox();
    EXPECT_GE(root.GetMax().x, 130.0f);
    // Growing leaves the low side where it was, at -4.5, so the centre must shift.
    EXPECT_FLOAT_EQ(root.GetMin().x, 50.0f - 54.5f);
}

TEST_F(TerrainSpaceTest, SeveralFrustumsReportEachObjectOnceWithTheFirstFrustumsFlag)
{
    BoxTerrainObject both(ABBox(Vec3(20, 0, 20), Vec3(1, 1, 1)));
    BoxTerrainObject secondOnly(ABBox(Vec3(80, 0, 80), Vec3(1, 1, 1)));
    space.Insert(both);
    space.Insert(secondOnly);
    // The first frustum sees only one of the objects, the second sees both, and the third has no
    // planes.
    const Frustum frustums[3] = {TerrainBoxFrustum(Vec3(0, -5, 0), Vec3(40, 5, 40)),
                                 TerrainBoxFrustum(Vec3(0, -5, 0), Vec3(100, 5, 100)), Frustum()};
    std::vector<TerrainObject*> out;
    std::vector<bool> inFirst;
    space.GetInFrustums(out, frustums, 3, false, false, &inFirst);
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(inFirst.size(), 2u);
    // The flags are matched by position, so this holds whichever order the objects come out in.
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(inFirst[i], out[i] == &both);

    out.clear();
    space.GetInFrustums(out, &frustums[2], 1, false, false, nullptr);
    EXPECT_TRUE(out.empty()) << "a frustum without planes sees nothing";
}

// A caller that already holds entries (with their flags) gets the new ones
// appended, each flagged at its own output position.
TEST_F(TerrainSpaceTest, FlagsFollowOutputPositionsAfterEntriesTheCallerHeld)
{
    // Never inserted into the space, so it can be in the output only as the caller's own entry.
    BoxTerrainObject held(ABBox(Vec3(50, 0, 50), Vec3(1, 1, 1)));
    BoxTerrainObject both(ABBox(Vec3(20, 0, 20), Vec3(1, 1, 1)));
    BoxTerrainObject secondOnly(ABBox(Vec3(80, 0, 80), Vec3(1, 1, 1)));
    space.Insert(both);
    space.Insert(secondOnly);
    const Frustum frustums[2] = {TerrainBoxFrustum(Vec3(0, -5, 0), Vec3(40, 5, 40)),
                                 TerrainBoxFrustum(Vec3(0, -5, 0), Vec3(100, 5, 100))};
    // One entry is held in each case, while the flags held number 0, 1, 2 or 3. Missing flags must
    // be filled with false, and surplus ones must not leak: with three true flags held and two
    // objects added, the flag of the object outside the first frustum must still end up false.
    // With no frustums, two flags shrink to one.
    const struct
    {
        unsigned count;
        std::vector<bool> heldFlags; // what the caller's flag vector held before
        std::vector<TerrainObject*> added; // in address order when merged
    } cases[] = {
        {1, {}, {&both}},
        {1, {true}, {&both}},
        {2, {}, {std::min<TerrainObject*>(&both, &secondOnly), std::max<TerrainObject*>(&both, &secondOnly)}},
        {2, {true, true, true}, {std::min<TerrainObject*>(&both, &secondOnly), std::max<TerrainObject*>(&both, &secondOnly)}},
        {0, {true, true}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " frustums, " << c.heldFlags.size() << " flags held");
        std::vector<TerrainObject*> out = {&held};
        std::vector<bool> flags = c.heldFlags;
        space.GetInFrustums(out, frustums, c.count, false, false, &flags);
        ASSERT_EQ(out.size(), 1 + c.added.size());
        ASSERT_EQ(flags.size(), out.size());
        EXPECT_EQ(out[0], &held);
        EXPECT_EQ(flags[0], !c.heldFlags.empty() && c.heldFlags[0]) << "the held entry keeps its own flag";
        for (std::size_t i = 0; i < c.added.size(); ++i)
        {
            EXPECT_EQ(out[1 + i], c.added[i]);
            EXPECT_EQ(flags[1 + i], out[1 + i] == &both) << "only the first frustum's finds are flagged";
        }
    }
}

TEST_F(TerrainSpaceTest, TheBoxQueryTestsObjectsHighAboveItWithoutPruningByHeight)
{
    // Shares the query's footprint in X and Z (19 to 21 within 15 to 25), so only the height, 499
    // against a top of 5, can rule it out.
    BoxTerrainObject high(ABBox(Vec3(20, 500, 20), Vec3(1, 1, 1)));
    BoxTerrainObject low(ABBox(Vec3(21, 0, 21), Vec3(1, 1, 1)));
    space.Insert(high);
    space.Insert(low);
    std::vector<TerrainObject*> out;
    space.GetInBox(out, ABBox(Vec3(20, 0, 20), Vec3(5, 5, 5)), false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], &low);
}

} // namespace
} // namespace GAME
