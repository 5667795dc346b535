// The character's moves: runs and walks to where it stands, the turning law,
// the point it heads for near a target, sizes and its body's data.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingController.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;

// The heading of the character's forward axis about the up axis.
float Heading(const Character& character)
{
    // The angle is 0 when facing +z, grows towards +x (a quarter turn there) and is negative
    // towards -x.
    const Vec3 forward = character.GetCoords().GetZAxis();
    return std::atan2(forward.x, forward.z);
}

class CharacterMovementTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        MovementWorldTest::SetUp();
        BuildFloor([](int, int) { return false; });
    }

    // A melee skill object the characters can name by id.
    unsigned MeleeSkill()
    {
        // Made from the class alone, without a record. If that fails the result is 0, the same id
        // the tests pass to mean no skill.
        auto* skill = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill"));
        return skill != nullptr ? skill->GetObjectId() : 0;
    }
};

TEST_F(CharacterMovementTest, ARunToWhereTheCharacterStandsChangesNothingButAWalkStillStarts)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    RecordingController* controller = RecordingController::AttachTo(*wolf);
    ASSERT_NE(controller, nullptr);
    const Character_ActionState before = wolf->GetActionState();

    // The target is 0.3 away, within the half unit that counts as reached. The run is dropped
    // silently: the controller hears of no ended path.
    wolf->MoveTo(At(5.3f, 5), 1.0f, AnimationSet_TypeRun);
    EXPECT_EQ(wolf->GetActionState(), before);
    EXPECT_EQ(wolf->GetPath(), nullptr);
    EXPECT_EQ(controller->endsOfPath, 0);

    // The same target again, but a walk reports the end of the path and still changes the action
    // state.
    wolf->WalkTo(At(5.3f, 5), 1.0f);
    EXPECT_EQ(controller->endsOfPath, 1) << "told the path ended";
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateWalk) << "and still walks";

    // Nowhere and dead: nothing.
    wolf->CharacterStop();
    // A default position has no region, so it names no place to go to.
    wolf->MoveTo(WorldVec3(), 1.0f, AnimationSet_TypeRun);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop);
    wolf->SetLifeState(Character_LifeStateDead);
    // This target is valid and far away; only the dead state stands in the way, for runs and walks
    // alike.
    wolf->MoveTo(At(12, 12), 1.0f, AnimationSet_TypeRun);
    wolf->WalkTo(At(12, 12), 1.0f);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop);
    EXPECT_EQ(wolf->GetPath(), nullptr);
}

TEST_F(CharacterMovementTest, StoppingEndsTheMoveAndTellsTheController)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    RecordingController* controller = RecordingController::AttachTo(*wolf);
    wolf->MoveTo(At(12, 12), 1.0f, AnimationSet_TypeRun);
    ASSERT_EQ(wolf->GetActionState(), Character_ActionStateMove);
    EXPECT_EQ(wolf->GetPathTarget(), At(12, 12));

    wolf->CharacterStopMoving();
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop);
    EXPECT_EQ(wolf->GetPath(), nullptr);
    // The target is reported as a position without a region, which callers have to check before
    // using it.
    EXPECT_EQ(wolf->GetPathTarget().GetRegion(), nullptr) << "no target unless moving";
    EXPECT_EQ(controller->endsOfPath, 1);
    // The notice comes with every call, so a controller must expect it without a move having been
    // under way.
    wolf->CharacterStopMoving();
    EXPECT_EQ(controller->endsOfPath, 2) << "told even when standing";
}

TEST_F(CharacterMovementTest, TurningFollowsTheRotationLaw)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    const WorldVec3 here = At(5, 5);

    // Half a turn at 10 ms a frame: at least pi / 12 seconds.
    int elapsed = 0;
    // Facing -z can read as +pi or -pi, hence the inner absolute value. The limit of 2000 ms ends
    // the loop if the turn never completes.
    while (std::fabs(std::fabs(Heading(*wolf)) - kPi) > 1e-3f && elapsed < 2000) {
        wolf->RotateTowards(10, Vec3(0, 0, -1), here);
        elapsed += 10;
    }
    // At 12 radians a second half a turn takes about 262 ms. The turn may be slower than that, but
    // must be done before 400 ms.
    EXPECT_GE(static_cast<float>(elapsed), 1000.0f * kPi / 12.0f);
    EXPECT_LT(elapsed, 400);

    // A small correction: 9 radians a second, then exactly facing.
    wolf->RotateTowards(1, Vec3(0, 0, -1), here);
    const float start = Heading(*wolf);
    const Vec3 nearly(std::sin(start + 0.05f), 0, std::cos(start + 0.05f));
    // 2 ms at 9 radians a second turn 0.018 of the 0.05 radians.
    wolf->RotateTowards(2, nearly, here);
    // The heading is close to pi here, where it jumps to -pi. The remainder brings the difference
    // back to the short way round.
    EXPECT_NEAR(std::remainder(Heading(*wolf) - start, 2 * kPi), 0.018f, 5e-4f);
    // 10 ms would allow 0.09 radians, more than the 0.032 still missing, so the turn must stop at
    // the target instead of overshooting.
    wolf->RotateTowards(10, nearly, here);
    EXPECT_NEAR(std::remainder(Heading(*wolf) - start, 2 * kPi), 0.05f, 1e-4f);

    // A turn towards the left goes left.
    const float facing = Heading(*wolf);
    // The reversed right axis points straight to the left, so the heading has to decrease.
    wolf->RotateTowards(10, wolf->GetCoords().GetXAxis() * -1.0f, here);
    EXPECT_LT(std::remainder(Heading(*wolf) - facing, 2 * kPi), 0.0f);

    // No turn: straight up, too short, or rotation disallowed; the character still moves.
    const struct
    {
        Vec3 direction;
        bool disallow;
    } still[] = {{Vec3(0, 1, 0), false}, {Vec3(0.1f, 0, 0.1f), false}, {Vec3(1, 0, 0), true}};
    float x = 6.0f;
    for (const auto& c : still) {
        wolf->SetDisallowRotation(c.disallow);
        const float before = Heading(*wolf);
        // Each case passes a new position, so the check below proves that the character was moved
        // even though it did not turn.
        wolf->RotateTowards(100, c.direction, At(x, 5));
        EXPECT_EQ(Heading(*wolf), before) << x;
        EXPECT_EQ(wolf->GetCoords().GetOrigin(), At(x, 5)) << "slides";
        x += 1.0f;
    }
    // Rotation is still disallowed from the last case, so the request to turn to the target must
    // not be taken up.
    wolf->RotateTowardsTarget(true);
    EXPECT_FALSE(wolf->IsRotatingTowardsTarget()) << "not while rotation is disallowed";
}

TEST_F(CharacterMovementTest, AFriendIsJoinedBesideWhileWalkingElseAtItsDefenseSlot)
{
    ClearFloor();
    // A wall from z = 11 to 13 between x = 8 and 12.
    BuildFloor([](int x, int z) { return (z == 11 || z == 12) && x >= 8 && x < 12; });
    Character* leader = Spawn(kWolf, Vec3(10, 0, 10));
    Character* follower = Spawn(kWolf, Vec3(10, 0, 4));
    // The wall lies between this wolf and the leader. The spot 2 units from the leader towards it
    // is (10, 12), inside the wall.
    Character* blocked = Spawn(kWolf, Vec3(10, 0, 15));
    ASSERT_TRUE(leader && follower && blocked);

    // The action state is what selects the kind of point: the same call is made again below with
    // the follower idle.
    follower->SetActionState(Character_ActionStateWalk);
    const WorldVec3 beside = follower->GetMoveToPoint(leader->GetObjectId(), 0, WorldVec3());
    ASSERT_NE(beside.GetRegion(), nullptr);
    EXPECT_NEAR((beside - At(10, 8)).Length(), 0.0f, 0.02f) << "extents 0.5 + 0.5 + 1 towards the follower";

    blocked->SetActionState(Character_ActionStateWalk);
    EXPECT_EQ(blocked->GetMoveToPoint(leader->GetObjectId(), 0, WorldVec3()).GetRegion(), nullptr)
        << "the spot beside lies in the wall";

    follower->SetActionState(Character_ActionStateIdle);
    // Asking for the point also has an effect on the leader: the follower now occupies one of its
    // defense slots.
    const WorldVec3 slot = follower->GetMoveToPoint(leader->GetObjectId(), 0, WorldVec3());
    ASSERT_NE(slot.GetRegion(), nullptr);
    EXPECT_NEAR((slot - At(10, 10)).Length(), 3.0f, 0.02f) << "a defense slot 0.5 + 0.5 + 2 out";
    // Stays -1 if the follower holds no slot, which the check below would report.
    int held = -1;
    for (int i = 0; i < leader->GetDefenseSlots()->GetNumSlots(); ++i)
        if (leader->GetDefenseSlots()->GetOccupant(i) == follower->GetObjectId())
            held = i;
    EXPECT_EQ(held, 3) << "the slot on the follower's side (-z)";
}

TEST_F(CharacterMovementTest, MonstersTakeAttackSlotsThatPlayersNeverTake)
{
    Character* target = Spawn(kWolf, Vec3(10, 0, 10));
    Character* goblin = Spawn(kGoblin, Vec3(16, 0, 10));
    Character* hero = Spawn(kHero, Vec3(4, 0, 10));
    ASSERT_TRUE(target && goblin && hero);
    // The target is on the other team from the goblin and the hero, so they approach it as an
    // enemy, not as a friend to join.
    target->SetTeam(TeamManager::DefaultMonsterTeam());
    goblin->SetTeam(TeamManager::DefaultPlayerTeam());
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    const unsigned melee = MeleeSkill();

    // The goblin stands on the +x side of the target. The call both reserves the slot there and
    // returns its position.
    const WorldVec3 slot = goblin->GetMoveToPoint(target->GetObjectId(), melee, WorldVec3());
    EXPECT_EQ(target->GetAttackSlots()->GetOccupant(0), goblin->GetObjectId()) << "the +x slot, nearest";
    EXPECT_EQ(slot, target->GetAttackSlots()->GetSlotPosition(0));
    // Melee range 1 without the rules, plus both extents.
    EXPECT_NEAR((slot - At(10, 10)).Length(), 2.0f, 0.02f);

    // The hero gets a computed point instead of a slot: 10 - (1 + 0.5 + 0.5) = 8 on its own side,
    // and the target's slots do not record it.
    const WorldVec3 point = hero->GetMoveToPoint(target->GetObjectId(), melee, WorldVec3());
    for (int i = 0; i < target->GetAttackSlots()->GetNumSlots(); ++i)
        EXPECT_NE(target->GetAttackSlots()->GetOccupant(i), hero->GetObjectId());
    EXPECT_NEAR((point - At(8, 10)).Length(), 0.0f, 0.05f) << "range and extents short of the target";

    // Without a skill: extents only; a point without an entity: the fallback itself.
    EXPECT_NEAR((hero->GetMoveToPoint(target->GetObjectId(), 0, WorldVec3()) - At(9, 10)).Length(), 0.0f, 0.05f);
    EXPECT_NEAR((hero->GetMoveToPoint(987654, 0, At(6, 14)) - At(6, 14)).Length(), 0.0f, 0.02f);
    // A character asked to move to itself stays where it is; the fallback point is not used.
    EXPECT_EQ(hero->GetMoveToPoint(hero->GetObjectId(), melee, At(6, 14)), hero->GetPathPosition());

    // Things fixed in the world answer for themselves: a point on the hero's side of the chest,
    // its standing distance for the hero's extents away.
    auto* chest = DynamicCast<FixedItem>(ObjectManager::Get()->CreateObjectFromClassName("FixedItem"));
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(world.AddEntity(chest, WorldCoords(region, Coords::FromOrigin(Vec3(3, 0, 15))), true));
    const WorldVec3 beside = hero->GetMoveToPoint(chest->GetObjectId(), melee, WorldVec3());
    const Vec3 fromChest = beside - At(3, 15);
    const Vec3 towardHero = At(4, 10) - At(3, 15);
    EXPECT_NEAR(fromChest.Length(), chest->GetStandingDistance(hero->GetExtents()), 0.02f);
    // The cross product divided by both lengths is the sine of the angle between the two
    // directions, so near 0 means they lie on one line.
    EXPECT_NEAR((fromChest.x * towardHero.z - fromChest.z * towardHero.x) / (fromChest.Length() * towardHero.Length()),
                0.0f, 0.01f)
        << "on the line to the hero";
    // The sine is also 0 for the opposite direction; the positive dot product rules out a point
    // behind the chest.
    EXPECT_GT(fromChest.x * towardHero.x + fromChest.z * towardHero.z, 0.0f) << "on the hero's side";
}

TEST_F(CharacterMovementTest, ARunAtATargetFollowsItWhenItMovesFarEnough)
{
    Character* wolf = Spawn(kWolf, Vec3(4, 0, 10), 1.0f);
    Character* bear = Spawn(kBear, Vec3(15, 0, 10), 0.0f);
    ASSERT_TRUE(wolf && bear);
    wolf->SetTeam(TeamManager::DefaultMonsterTeam());
    bear->SetTeam(TeamManager::DefaultPlayerTeam());
    wolf->SetCurrentAttackTarget(bear->GetObjectId(), At(15, 10), 0);
    // The run goes to 15 - (0.5 + 1.0) = 13.5, the bear's position less both extents, with 9.5
    // units to cover.
    wolf->MoveTo(At(13.5f, 10), 1.0f, AnimationSet_TypeRun);
    ASSERT_TRUE(wolf->IsMoving());

    // Within 5 % of the way left: the path is kept.
    bear->SetPathPosition(At(15, 10.3f));
    // The bear moved 0.3, less than 5 % of 9.5, which is 0.475, so no new path is due.
    Frame(1);
    EXPECT_EQ(wolf->GetPathTarget(), At(13.5f, 10));

    // Farther: a new path to 1.5 (both extents) short of the bear.
    bear->SetPathPosition(At(15, 14));
    // Now the bear is 4 units from where it was when the path was made, far over the limit.
    Frame(1);
    ASSERT_TRUE(wolf->IsMoving());
    EXPECT_NEAR((wolf->GetPathTarget() - At(15, 14)).Length(), 1.5f, 0.05f);

    // A target gone from the world leaves the run alone.
    world.RemoveEntity(bear);
    // Read after the removal and compared after a frame, so a re-plan towards the missing bear
    // would show. The attack target itself is still set.
    const WorldVec3 target = wolf->GetPathTarget();
    Frame(1);
    EXPECT_EQ(wolf->GetPathTarget(), target);
}

TEST_F(CharacterMovementTest, NearnessAndTargetDistanceNeedTheirObjects)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    Character* ogre = Spawn(kOgre, Vec3(8, 0, 5));
    ASSERT_TRUE(wolf && ogre);
    EXPECT_TRUE(wolf->NearTarget(ogre->GetObjectId(), 0.75f)) << "0.5 + 1.75 + 0.75 = 3";
    // 0.5 + 1.75 + 0.7 = 2.95 falls just short of the 3 units between them, while the reach of
    // exactly 3 above still counts as near.
    EXPECT_FALSE(wolf->NearTarget(ogre->GetObjectId(), 0.7f));
    EXPECT_FALSE(wolf->NearTarget(987654, 100.0f)) << "no such target";

    const unsigned melee = MeleeSkill();
    // The sum of both extents and the melee range: 0.5 + 1.75 + 1 = 3.25.
    EXPECT_FLOAT_EQ(Character::GetTargetDistance(wolf->GetObjectId(), ogre->GetObjectId(), melee), 3.25f);
    // With no target its extents drop out: 0.5 + 1 = 1.5. A missing skill or a missing attacker
    // gives 0 instead.
    EXPECT_FLOAT_EQ(Character::GetTargetDistance(wolf->GetObjectId(), 987654, melee), 1.5f);
    EXPECT_EQ(Character::GetTargetDistance(wolf->GetObjectId(), ogre->GetObjectId(), 0), 0.0f);
    EXPECT_EQ(Character::GetTargetDistance(987654, ogre->GetObjectId(), melee), 0.0f);

    wolf->SetCurrentAttackTarget(ogre->GetObjectId(), At(8, 5), melee);
    // Values that are not the expected answers, so the checks below prove that the call wrote
    // them.
    unsigned id = 1, skill = 2;
    WorldVec3 where;
    wolf->GetCurrentAttackTarget(id, where, skill);
    EXPECT_EQ(id, ogre->GetObjectId());
    EXPECT_EQ(where, At(8, 5));
    EXPECT_EQ(skill, melee);
    world.RemoveEntity(ogre);
    // Set back to a value other than the skill's id. Once the target is gone only the id is
    // written, as 0, so a caller must look at the id first.
    skill = 2;
    wolf->GetCurrentAttackTarget(id, where, skill);
    EXPECT_EQ(id, 0u) << "out of the world";
    EXPECT_EQ(skill, 2u) << "the rest untouched";
}

TEST_F(CharacterMovementTest, SizesMassesAndPathParameters)
{
    const struct
    {
        const char* record;
        float extents;
        int size;
    } sizes[] = {{kWolf, 0.5f, 0}, {kBear, 1.0f, 1}, {kOgre, 1.75f, 2}};
    float x = 3.0f;
    for (const auto& c : sizes) {
        Character* character = Spawn(c.record, Vec3(x, 0, 3));
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetExtents(), c.extents) << c.record;
        EXPECT_EQ(character->GetSize(), c.size) << c.record;
        x += 5.0f;
    }

    Character* wolf = Spawn(kWolf, Vec3(5, 0, 10));
    ASSERT_NE(wolf, nullptr);
    // Taken beforehand, because the change of size is checked as a difference: large adds exactly
    // 1, and small takes it off again.
    const float radius = wolf->GetRadius();
    wolf->SetExtentsLarge();
    EXPECT_EQ(wolf->GetExtents(), 1.75f);
    EXPECT_EQ(wolf->GetRadius(), radius + 1.0f);
    wolf->SetExtentsSmall();
    EXPECT_EQ(wolf->GetExtents(), 0.5f);
    EXPECT_EQ(wolf->GetRadius(), radius);

    wolf->SetPathMass(3.0f);
    // A standing character weighs double in path finding: the 3 set above reads as 6 until it
    // moves.
    EXPECT_EQ(wolf->GetPathMass(), 6.0f) << "standing";
    wolf->MoveTo(At(12, 12), 1.0f, AnimationSet_TypeRun);
    EXPECT_EQ(wolf->GetPathMass(), 3.0f) << "moving";

    PathGenerationParams params;
    // Set to something other than zero, so the last check shows that the call overwrites it.
    params.startDirection = Vec3(1, 2, 3);
    wolf->GetPathGenerationParams(params);
    EXPECT_EQ(params.sectionLength, 0.1f);
    EXPECT_EQ(params.turnRatio1, 0.4f);
    EXPECT_EQ(params.turnRatio2, 0.5f);
    EXPECT_EQ(params.goalSearchRange, 1.0f);
    EXPECT_EQ(params.startDirection, Vec3());
}

TEST_F(CharacterMovementTest, CollisionsPathingAndTheBodysData)
{
    records.Record("Records/Items/Gem.dbr", {{"Class", std::string("Item")}});
    records.Record("Records/Creatures/Stiff.dbr", {{"Class", std::string("Character")},
                                                   {"characterLife", 50.0f},
                                                   {"overrideRagdollBehavior", std::string("Crumple")},
                                                   {"overrideRagdollSpeed", 7.5f}});
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    Character* stiff = Spawn("Records/Creatures/Stiff.dbr", Vec3(8, 0, 5));
    ASSERT_TRUE(wolf && stiff);
    Object* gem = ObjectManager::Get()->CreateObjectFromFile<Item>("Records/Items/Gem.dbr");
    ASSERT_NE(gem, nullptr);
    Object* plain = ObjectManager::Get()->CreateObjectFromClassName("Entity");
    ASSERT_NE(plain, nullptr);
    // Characters pass through other characters and items. Anything else collides, and so does a
    // null entity.
    EXPECT_FALSE(wolf->CanCollide(stiff));
    EXPECT_FALSE(wolf->CanCollide(DynamicCast<Entity>(gem)));
    EXPECT_TRUE(wolf->CanCollide(DynamicCast<Entity>(plain)));
    EXPECT_TRUE(wolf->CanCollide(nullptr));

    EXPECT_TRUE(wolf->OccludesPathing());
    wolf->SetInvisible(true);
    EXPECT_FALSE(wolf->OccludesPathing());
    // Made visible again, so that the next refusal can only come from the dead state.
    wolf->SetInvisible(false);
    wolf->SetLifeState(Character_LifeStateDead);
    EXPECT_FALSE(wolf->OccludesPathing());

    CharacterRagDoll::EffectData hit;
    hit.effect = CharacterRagDoll::TakeHit;
    hit.force = 2.0f;
    hit.direction = Vec3(1, 0, 0);
    // The wolf's life state was set to dead above, but it has lost no life and the hit is taken:
    // the life left decides here, not the state.
    wolf->SetRagdollData(hit, false);
    EXPECT_EQ(wolf->GetRagdollData().effect, CharacterRagDoll::TakeHit) << "alive: taken";

    // 1000 is far more than the 50 life of the record, so the character has none left, although
    // its life state was not touched.
    stiff->GetCharacterBio().SubtractLife(1000.0f);
    ASSERT_LE(stiff->GetCurrentLife(), 0.0f);
    stiff->SetRagdollData(hit, false);
    EXPECT_EQ(stiff->GetRagdollData().effect, CharacterRagDoll::Random) << "dead: ignored";
    // The second argument forces the data onto a character without life. The record's overrides
    // then replace the effect and the force of the hit, and only the direction is kept.
    stiff->SetRagdollData(hit, true);
    EXPECT_EQ(stiff->GetRagdollData().effect, CharacterRagDoll::Crumple) << "forced, the record's behaviour";
    EXPECT_EQ(stiff->GetRagdollData().force, 7.5f) << "and the record's speed";
    EXPECT_EQ(stiff->GetRagdollData().direction, Vec3(1, 0, 0));
}

TEST_F(CharacterMovementTest, SpeechAndConversationPoints)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    // 1000 ms is ample for the quarter turn to +x, so the facing is settled before the points are
    // read.
    wolf->RotateTowards(1000, Vec3(1, 0, 0), At(5, 5));
    const WorldCoords chat = wolf->GetChatCoords();
    EXPECT_EQ(chat.GetOrigin().GetRegionPosition().x, 5.0f);
    EXPECT_GE(chat.GetOrigin().GetRegionPosition().y, 2.3f) << "above the head";
    EXPECT_EQ(chat.GetZAxis(), wolf->GetCoords().GetZAxis());

    // Starts with one point in the list, so that clearing the list instead of adding to it would
    // be noticed.
    std::vector<WorldVec3> points{At(1, 1)};
    wolf->GetConversationPartnerLocation(points);
    ASSERT_EQ(points.size(), 3u) << "appended";
    // Facing +x, the right axis is -z.
    EXPECT_NEAR((points[1] - At(5, 4.1f)).Length(), 0.0f, 1e-4f);
    // Both points are 0.9 from the character, first the one on its right at 5 - 0.9 = 4.1, then
    // the one on its left at 5.9.
    EXPECT_NEAR((points[2] - At(5, 5.9f)).Length(), 0.0f, 1e-4f);
}

} // namespace
} // namespace GAME
