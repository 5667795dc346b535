/*
 * Checks where a movement goal manager tells characters to stand when several want the same place.
 * GetClosestMovePoint both answers with a point and records it as the asker's claim, so the order
 * of the calls in a test decides who gets the spot and who has to give way. The tests spawn
 * archers and goblins, let them ask in turn, and then read the claims back through FindGoal and
 * GetGoalCount.
 */
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/MovementGoalManager.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

constexpr const char* kGoalBow = "Records/Items/GoalBow.dbr";
constexpr const char* kArcher = "Records/Creatures/Archer.dbr";

// Ranged monsters on an open floor asking the manager where to stand.
class MovementGoalManagerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        MovementWorldTest::SetUp();
        records.Record(kGoalBow, {{"Class", TypedWeapon::RecordClass()},
                                  {"testWeaponType", static_cast<int32_t>(Weapon_TypeBow)}});
        records.Record(kArcher, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 50.0f},
                                 {"unloadedBoundingBoxExtents", 0.5f}});
        Mount();
        MakeGameEngine();
        World::SetCurrent(&world);
        BuildFloor([](int, int) { return false; });
    }
    // Gives null as soon as a step fails, so a test can assert once on the result. The last check
    // matters most: a creature that is not seen as ranged would be handed its point as asked, and
    // the crowding rule would go untested.
    Character* Archer(const Vec3& at)
    {
        Character* archer = Spawn(kArcher, at);
        if (archer == nullptr)
            return nullptr;
        Object* bow = ObjectManager::Get()->CreateObjectFromFile(kGoalBow);
        if (bow == nullptr)
            return nullptr;
        archer->AttachItemAction(bow->GetObjectId(), EquipLocations_LeftHand);
        archer->GetSkillManager().Update(1);
        return archer->GetSkillManager().IsRangedWeapon() ? archer : nullptr;
    }

    MovementGoalManager goals;
};

// The second archer comes from x = 18 toward the claimed x = 10. Three units back along that line
// is 10 + 3 = 13, and z stays 10 because its path runs along x.
TEST_F(MovementGoalManagerTest, ASecondArcherForTheSameSpotStandsThreeUnitsBackOnItsOwnPath)
{
    Character* first = Archer(Vec3(2, 0, 10));
    Character* second = Archer(Vec3(18, 0, 10));
    ASSERT_TRUE(first && second);
    const WorldVec3 spot = At(10, 10);

    // No claim exists yet, so the first archer gets exactly the point it asked for.
    EXPECT_EQ(goals.GetClosestMovePoint(first->GetObjectId(), spot).GetRegionPosition(), spot.GetRegionPosition());
    const WorldVec3 moved = goals.GetClosestMovePoint(second->GetObjectId(), spot);
    EXPECT_EQ(moved.GetRegion(), region);
    EXPECT_NEAR(moved.GetRegionPosition().x, 13.0f, 0.05f) << "back toward where it stands";
    EXPECT_NEAR(moved.GetRegionPosition().z, 10.0f, 0.05f);
    EXPECT_EQ(goals.GetGoalCount(), 2u);
    EXPECT_EQ(goals.CalculateAllocatedMemory(), 2u * 16u);
    ASSERT_NE(goals.FindGoal(second->GetObjectId()), nullptr);
    EXPECT_EQ(goals.FindGoal(second->GetObjectId())->GetRegionPosition(), moved.GetRegionPosition());

    // Asking again replaces its own claim; its old point no longer counts.
    const WorldVec3 again = goals.GetClosestMovePoint(second->GetObjectId(), At(16, 10));
    // The new point is 6 units from the first archer's claim at x = 10 but only 3 from the asker's
    // own old one at x = 13, so that old claim must not count against it.
    EXPECT_EQ(again.GetRegionPosition(), At(16, 10).GetRegionPosition());
    goals.ReleaseMoveGoal(second->GetObjectId());
    EXPECT_EQ(goals.FindGoal(second->GetObjectId()), nullptr);
}

TEST_F(MovementGoalManagerTest, OnlyClaimsCloserThanTheLimitInTheSameRegionMoveAPoint)
{
    Character* archer = Archer(Vec3(2, 0, 10));
    Character* melee = Spawn(kGoblin, Vec3(18, 0, 2));
    Character* elsewhere = Spawn(kGoblin, Vec3(18, 0, 18));
    ASSERT_TRUE(archer && melee && elsewhere);
    // The goblin must count as melee, or its own request could be moved as well.
    ASSERT_FALSE(melee->GetSkillManager().IsRangedWeapon());
    Region* there = build.Loaded("there", IntVec3(200, 0, 0));
    ASSERT_NE(there, nullptr);
    world.SetCoords(elsewhere, WorldCoords::Translation(WorldVec3(there, Vec3(10, 0, 10))));

    // A melee claim is recorded as asked: squared distance 4² + 2² = 20.
    EXPECT_EQ(goals.GetClosestMovePoint(melee->GetObjectId(), At(14, 12)).GetRegionPosition(), Vec3(14, 0, 12));
    // The same spot in another region is no crowd.
    EXPECT_EQ(goals.GetClosestMovePoint(elsewhere->GetObjectId(), WorldVec3(there, Vec3(10, 0, 10))).GetRegion(),
              there);
    // The archer asks last so that both other claims are already recorded. One is too far off, and
    // the other has the same local coordinates but lies in another region.
    EXPECT_EQ(goals.GetClosestMovePoint(archer->GetObjectId(), At(10, 10)).GetRegionPosition(), Vec3(10, 0, 10));
    EXPECT_EQ(goals.GetGoalCount(), 3u);
}

// The goal is claimed while its owner lives and is left behind by the death. The melee query
// leaves it there, giving two entries; the archer's query drops it and adds its own, giving two
// again.
TEST_F(MovementGoalManagerTest, DeadOwnersGoalsGoOnARangedQueryAndUnknownAsksRecordNothing)
{
    Character* archer = Archer(Vec3(2, 0, 10));
    Character* fallen = Spawn(kGoblin, Vec3(18, 0, 10));
    ASSERT_TRUE(archer && fallen);
    goals.GetClosestMovePoint(fallen->GetObjectId(), At(10, 10));
    fallen->SetLifeState(Character_LifeStateDead);
    ASSERT_FALSE(fallen->IsAlive());

    // A melee query keeps every entry.
    Character* melee = Spawn(kGoblin, Vec3(10, 0, 2));
    ASSERT_NE(melee, nullptr);
    // This claim is 6 units from the archer's spot, squared distance 36, so it does not disturb
    // the check that follows.
    goals.GetClosestMovePoint(melee->GetObjectId(), At(10, 4));
    EXPECT_EQ(goals.GetGoalCount(), 2u);
    // The dead one's spot no longer moves the archer, and its entry goes.
    EXPECT_EQ(goals.GetClosestMovePoint(archer->GetObjectId(), At(10, 10)).GetRegionPosition(), Vec3(10, 0, 10));
    EXPECT_EQ(goals.FindGoal(fallen->GetObjectId()), nullptr);
    EXPECT_EQ(goals.GetGoalCount(), 2u);

    const WorldVec3 nowhere(nullptr, Vec3(3, 0, 3));
    EXPECT_EQ(goals.GetClosestMovePoint(archer->GetObjectId(), nowhere).GetRegion(), nullptr);
    // An id that belongs to no character gets its point back unchanged. Neither this request nor
    // the one without a region may add an entry or overwrite the archer's goal at (10, 0, 10).
    EXPECT_EQ(goals.GetClosestMovePoint(0x7ffffff, At(5, 5)).GetRegionPosition(), Vec3(5, 0, 5));
    EXPECT_EQ(goals.GetGoalCount(), 2u);
    ASSERT_NE(goals.FindGoal(archer->GetObjectId()), nullptr);
    EXPECT_EQ(goals.FindGoal(archer->GetObjectId())->GetRegionPosition(), Vec3(10, 0, 10));
}

} // namespace
} // namespace GAME
