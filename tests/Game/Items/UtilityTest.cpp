/*
 * Checks free helpers that work out aim points, order positions and entities by distance, find an
 * instance-group entity by id, and join text lists, plus the defaults of a light created by class
 * name. The tests share the region, world and records of the character world fixture. Where a
 * marker is needed, its record is registered and mounted before the object is created from it and
 * placed in the region, which gives it the coordinates the helpers read. The aim and lookup tests
 * also cover input that has no answer.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/UniqueId.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Utility.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace UtilityTestLocal {

using UtilityTest = CharacterWorldTest;

// Aim points: a standing target is its own position; a target running away
// as fast as the shot, or a shot of speed 0, gives none; distance 10 with a
// crossing speed of 3 against a shot of 5 meets after 2.5 s, 7.5 along the
// path, and extra time moves the point on.
TEST_F(UtilityTest, TheInterceptPointMeetsTheTargetWhereTheShotsFlightPutsIt)
{
    const WorldVec3 shooter(region, Vec3(0, 0, 0));
    const WorldVec3 target(region, Vec3(10, 0, 0));
    struct Case
    {
        const char* name;
        Vec3 velocity;
        float speed;
        // Seconds the target keeps moving after the meeting time; at velocity 3, 2.5 s plus 1 s
        // gives 10.5 along the path.
        float extra;
        bool found;
        // Read only when a point is expected, so the cases without one leave it at the default.
        Vec3 point;
    };
    // The meeting time t solves: distance to the target after t equals speed times t. Crossing
    // gives 100 + 9t² = 25t², so t = 2.5. Coming closer at 3 against a shot of 2 has two
    // solutions, t = 2 and t = 10; the earlier is expected, at 10 - 3 * 2 = 4.
    const Case cases[] = {
        {"standing", Vec3(0, 0, 0), 5.0f, 1.0f, true, Vec3(10, 0, 0)},
        {"away as fast as the shot", Vec3(5, 0, 0), 5.0f, 0.0f, false, Vec3()},
        {"away faster", Vec3(8, 0, 0), 5.0f, 0.0f, false, Vec3()},
        {"standing, no shot speed", Vec3(0, 0, 0), 0.0f, 0.0f, false, Vec3()},
        {"crossing", Vec3(0, 0, 3), 5.0f, 0.0f, true, Vec3(10, 0, 7.5f)},
        {"crossing, 1 s later", Vec3(0, 0, 3), 5.0f, 1.0f, true, Vec3(10, 0, 10.5f)},
        {"coming closer", Vec3(-3, 0, 0), 2.0f, 0.0f, true, Vec3(4, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldVec3 aim = CalculateInterceptPoint(target, c.velocity, shooter, c.speed, c.extra);
        // A missing region is how the helper says there is no aim point, so this is checked before
        // the position is read.
        ASSERT_EQ(aim.GetRegion() != nullptr, c.found);
        if (c.found) {
            EXPECT_NEAR(aim.GetRegionPosition().x, c.point.x, 0.001f);
            EXPECT_NEAR(aim.GetRegionPosition().z, c.point.z, 0.001f);
        }
    }
    // A target or a shooter without a region gives no aim point either, even with a usable shot
    // speed.
    EXPECT_EQ(CalculateInterceptPoint(WorldVec3(), Vec3(), shooter, 5.0f, 0.0f).GetRegion(), nullptr);
    EXPECT_EQ(CalculateInterceptPoint(target, Vec3(), WorldVec3(), 5.0f, 0.0f).GetRegion(), nullptr);
}

// The sort predicates order by strict distance from their point, ties kept.
TEST_F(UtilityTest, DistancePredicatesSortNearestFirst)
{
    const WorldVec3 point(region, Vec3(0, 0, 0));
    std::vector<WorldVec3> positions = {WorldVec3(region, Vec3(5, 0, 0)), WorldVec3(region, Vec3(0, 0, -1)),
                                        WorldVec3(region, Vec3(3, 0, 4)), WorldVec3(region, Vec3(0, 2, 0))};
    // The distances are 5, 1, 5 and 2. The stable sort keeps (5, 0, 0) ahead of (3, 0, 4), as in
    // the input, which makes the whole order predictable.
    std::stable_sort(positions.begin(), positions.end(), WorldVec3DistanceCompare(point));
    std::vector<Vec3> order;
    for (const WorldVec3& position : positions)
        order.push_back(position.GetRegionPosition());
    EXPECT_EQ(order, (std::vector<Vec3>{Vec3(0, 0, -1), Vec3(0, 2, 0), Vec3(5, 0, 0), Vec3(3, 0, 4)}));
    // Indexes 2 and 3 are the two positions at distance 5 after the sort. Standard sorting needs a
    // strict order, so equal distances must compare false.
    EXPECT_FALSE(WorldVec3DistanceCompare(point)(positions[2], positions[3])) << "equally far is not nearer";

    records.Record("Records/Test/Marker.dbr", {{"Class", BitmapItem::RecordClass()}});
    Mount();
    std::vector<Entity*> entities;
    for (const Vec3& at : {Vec3(9, 0, 0), Vec3(1, 0, 1), Vec3(4, 0, 0)}) {
        auto* marker = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>("Records/Test/Marker.dbr");
        ASSERT_NE(marker, nullptr);
        ASSERT_TRUE(region->AddEntity(marker, WorldCoords(WorldVec3(region, at), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)), true));
        entities.push_back(marker);
    }
    // A plain sort is enough here: the distances 9, about 1.41 and 4 all differ, so no tie can
    // change the result.
    std::sort(entities.begin(), entities.end(), EntityDistanceCompare(point));
    EXPECT_EQ(entities[0]->GetCoords().GetOrigin().GetRegionPosition(), Vec3(1, 0, 1));
    EXPECT_EQ(entities[2]->GetCoords().GetOrigin().GetRegionPosition(), Vec3(9, 0, 0));
}

// An instance-group entity is found by its unique id in its region; an id
// no group holds, or a world without the region, finds nothing.
TEST_F(UtilityTest, AnInstanceGroupEntityIsFoundInItsRegion)
{
    records.Record("Records/Test/Point.dbr", {{"Class", BitmapItem::RecordClass()}});
    Mount();
    auto* point = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>("Records/Test/Point.dbr");
    ASSERT_NE(point, nullptr);
    ASSERT_TRUE(region->AddEntity(point, WorldCoords(WorldVec3(region, Vec3(7, 0, 9)), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)), true));
    // The current world is set through static calls and outlives this test's locals, so the
    // earlier one is kept and put back at the end.
    World* previous = World::GetCurrent();
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    groups.AddGroupAffiliation("UtilityTest", &BitmapItem::GetStaticClassInfo());
    InstanceGroup* group = groups.CreateNewGroup();
    group->SetType("UtilityTest");
    group->AddEntity(point);
    const UniqueId id = point->GetUniqueID();

    WorldVec3 found;
    // The group already holds the id, so only the missing world can make this lookup fail.
    World::SetCurrent(nullptr);
    EXPECT_FALSE(GetInstanceGroupEntityPosition(id, found)) << "no world, no region";
    World::SetCurrent(&world);
    ASSERT_TRUE(GetInstanceGroupEntityPosition(id, found));
    EXPECT_EQ(found.GetRegion(), region);
    EXPECT_EQ(found.GetRegionPosition(), Vec3(7, 0, 9));
    // The world is set again and the id is fresh, so here only the unknown id can cause the
    // failure.
    EXPECT_FALSE(GetInstanceGroupEntityPosition(UniqueId::CreateNew(), found));
    // Deletion goes by index; this relies on the group created above being the last one.
    groups.DeleteGroup(groups.GetNumGroups() - 1);
    World::SetCurrent(previous);
}

// Both text helpers append to what the caller passes in, keeping earlier content in front.
TEST_F(UtilityTest, TextListsJoinInOrderAndTheAnchorLightIsBlue)
{
    std::vector<GameTextLine> lines = {GameTextLine(GameTextClassDefault, u"first", true)};
    AppendGameTextLines({u"a", u"b"}, GameTextClassItemBonuses, lines);
    // Appended lines take the class given in the call and a false last flag, while the line
    // already there keeps its true.
    EXPECT_EQ(lines, (std::vector<GameTextLine>{GameTextLine(GameTextClassDefault, u"first", true),
                                                GameTextLine(GameTextClassItemBonuses, u"a", false),
                                                GameTextLine(GameTextClassItemBonuses, u"b", false)}));
    std::u16string text = u">";
    // The empty entry adds nothing, and no separator is put between the pieces.
    ConcatenateWideTexts({u"x", u"", u"yz"}, text);
    EXPECT_EQ(text, u">xyz");

    // The light is created by name through the base class info and owned by this pointer; the cast
    // below only borrows it.
    std::unique_ptr<Object> made(Light::GetStaticClassInfo().CreateObject("LightAnchor"));
    auto* anchor = DynamicCast<LightAnchor>(made.get());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(static_cast<int>(anchor->GetType()), 0);
    const Color& color = anchor->GetColor();
    // The floats are compared exactly, and blue is above 1, so clamping the colour to 1 would fail
    // here.
    EXPECT_EQ((std::vector<float>{color.red, color.green, color.blue, color.alpha}),
              (std::vector<float>{0.28f, 0.28f, 1.96f, 1.0f}));
    EXPECT_EQ(anchor->GetRadius(), 20.0f);
}

} // namespace UtilityTestLocal
} // namespace GAME
