#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Engine/PathFinding/Path.h"
#include "Game/Items/PlayStats.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// Roaming on, standing by a leader, quest walks and skills, and getting
// round what blocks the way to an enemy.
class MonsterRoamFollowQuestTest : public MonsterStateSceneTest
{
protected:
    static float FlatDistanceTo(const WorldVec3& a, const Vec3& b)
    {
        const Vec3& p = a.GetRegionPosition();
        return std::hypot(p.x - b.x, p.z - b.z);
    }

    // The first state other than `from` the monster is in, frame by frame,
    // with the frames it took; ("", limit) when it never left.
    std::pair<std::string, int> FirstStateAfter(const Monster& monster, const std::string& from, int limit)
    {
        const int frames = StepUntil([&] { return StateOf(monster) != from; }, limit);
        return {frames < limit ? StateOf(monster) : std::string(), frames};
    }
};

// At the end of each roam a monster roams on about one time in five, and
// idles otherwise.
TEST_F(MonsterRoamFollowQuestTest, ARoamGoesOnToANewPointAboutOneTimeInFive)
{
    ScopedRand15Seed seed(11);
    CommandLogMonster* monster =
        SpawnMonster(Vec3(12, 0, 12), {{"ViewDistance", 1.0f}, {"RoamDistance", 6.0f}, {"MinRoamDistance", 2.0f}});
    ASSERT_NE(monster, nullptr);
    int roamedOn = 0;
    const int trials = 300;
    for (int trial = 0; trial < trials; ++trial) {
        Enter(*monster, "Idle");
        Enter(*monster, "Roam");
        ASSERT_EQ(StateOf(*monster), "Roam");
        ASSERT_EQ(monster->GetActionState(), Character_ActionStateWalk);
        ControllerOf(*monster)->GetExecutingState()->EndOfPathReached();
        const std::string after = StateOf(*monster);
        ASSERT_TRUE(after == "Roam" || after == "Idle") << after;
        if (after == "Roam") {
            ++roamedOn;
            EXPECT_EQ(monster->GetActionState(), Character_ActionStateWalk) << "walks to its next point";
        }
    }
    // 20 % of 300 is 60; a fixed seed, so this is exact for the run, and
    // far from 2 %, 50 % or 80 %.
    EXPECT_GT(roamedOn, 35);
    EXPECT_LT(roamedOn, 90);
}

// A follower standing by its leader stays idle there; it follows when the
// leader walks off, near or far (tested every 300-699 ms), wanders off by itself after
// 3-10 s when the leader stays, and goes home when the leader dies.
TEST_F(MonsterRoamFollowQuestTest, AFollowerStandsByItsLeaderUntilItMovesWandersOrDies)
{
    ScopedRand15Seed seed(3);
    struct Case
    {
        const char* name;
        float leaderMovesTo; // along x; 0: the leader stays
        bool leaderDies;
        const char* next;
        int minFrames, maxFrames; // 50 ms frames until `next`
    };
    const Case cases[] = {
        {"leader walks off", 4.0f, false, "FollowLeader", 6, 14},
        {"leader stays", 0.0f, false, "Wander", 59, 200},
        {"leader dies", 0.0f, true, "Return", 0, 1},
        {"leader walks far off, past the follower", -8.0f, false, "FollowLeader", 6, 14},
    };
    float z = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* leader = SpawnMonster(Vec3(16, 0, z), {{"ViewDistance", 1.0f}});
        CommandLogMonster* follower = SpawnMonster(
            Vec3(14, 0, z), {{"ViewDistance", 1.0f}, {"TeleportToLeaderDistance", 0.0f}, {"WanderDistance", 5.0f}});
        ASSERT_TRUE(leader && follower);
        z += 5.0f;
        follower->SetLeader(leader->GetObjectId());
        const uint32_t leaderId = leader->GetObjectId();
        // Stand exactly where the leader wants this follower.
        const WorldVec3 post = follower->GetMoveToPoint(leaderId, 0, leader->GetPathPosition());
        ASSERT_NE(post.GetRegion(), nullptr);
        follower->SetPathPosition(post);
        Enter(*follower, "DefendLeader", 0, leaderId);
        ASSERT_EQ(StateOf(*follower), "DefendLeader");
        EXPECT_EQ(follower->GetActionState(), Character_ActionStateIdle);

        if (c.leaderMovesTo != 0.0f)
            leader->SetPathPosition(At(16 + c.leaderMovesTo, z - 5.0f));
        if (c.leaderDies) {
            leader->SubtractLife(leader->GetCurrentLife(), PlayStatsDamageType{}, true);
            StepFrames(1, 50);
            ASSERT_FALSE(leader->IsAlive());
            ControllerOf(*follower)->GetExecutingState()->AllyDied(leaderId);
        }
        const auto [next, frames] = FirstStateAfter(*follower, "DefendLeader", 220);
        EXPECT_EQ(next, c.next);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }

    // Without a living leader there is nothing to defend.
    CommandLogMonster* alone = SpawnMonster(Vec3(4, 0, 4), {{"ViewDistance", 1.0f}});
    ASSERT_NE(alone, nullptr);
    Enter(*alone, "DefendLeader", 0, 0);
    EXPECT_EQ(StateOf(*alone), "Idle");
}

// A quest move runs and a quest walk walks to the ordered point; at its end
// the monster makes that place its home, idles, and reports the move with
// its tag.
TEST_F(MonsterRoamFollowQuestTest, QuestMovesRunAndQuestWalksWalkThenReportAtTheEnd)
{
    struct Case
    {
        const char* state;
        Character_ActionState action;
    };
    const Case cases[] = {{"QuestMove", Character_ActionStateMove}, {"QuestWalk", Character_ActionStateWalk}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CommandLogMonster* monster = SpawnMonster(Vec3(6, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        ControllerMonster* controller = ControllerOf(*monster);
        controller->SetMovePoint(At(14, z));
        controller->SetNextQuestMoveTag(std::string("to the well ") + c.state);
        Enter(*monster, c.state);
        EXPECT_EQ(StateOf(*monster), c.state);
        EXPECT_EQ(monster->GetActionState(), c.action);
        EXPECT_LT(FlatDistanceTo(Goal(*monster), Vec3(14, 0, z)), 0.5f);
        EXPECT_TRUE(monster->Commands<QuestMoveCompletedConfigCmd>().empty());

        StepUntil([&] { return FlatDistanceTo(monster->GetPathPosition(), Vec3(14, 0, z)) < 0.6f; }, 200);
        StepFrames(2, 50);
        EXPECT_EQ(StateOf(*monster), "Idle");
        EXPECT_LT(FlatDistanceTo(monster->GetSpawnPoint().GetOrigin(), Vec3(14, 0, z)), 0.7f) << "a new home";
        const auto reports = monster->Commands<QuestMoveCompletedConfigCmd>();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]->tag, std::string("to the well ") + c.state);
        z += 8.0f;
    }
}

// A quest skill that is ready ends its state at the animation's "End",
// reporting the animation done; one that is not ready waits, doing nothing,
// until another state is set, and reports then.
TEST_F(MonsterRoamFollowQuestTest, AQuestSkillIsUsedOnItsTargetOrWaitsWhenNotReady)
{
    struct Case
    {
        const char* name;
        bool cooling;
    };
    const Case cases[] = {{"ready", false}, {"cooling down", true}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* target = SpawnHero(Vec3(20, 0, z));
        CommandLogMonster* monster = SpawnMonster(Vec3(19, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_TRUE(monster && target);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        const uint32_t skillId = controller->GetDefaultSkillId();
        auto* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
        ASSERT_NE(skill, nullptr);
        if (c.cooling) {
            skill->ReplaceCooldownTime(5000.0f);
            skill->SetAvailability(*monster, false, false);
        }
        controller->SetQuestAnimationTag("strike");
        Enter(*monster, "QuestUseSkill", target->GetObjectId(), target->GetObjectId(), skillId, target->GetPathPosition());
        EXPECT_EQ(StateOf(*monster), "QuestUseSkill");
        EXPECT_EQ(controller->GetCurrentEnemy(), target->GetObjectId());
        // A ready skill is used on the target where it stands; one cooling down is not used.
        const auto* attack = dynamic_cast<const AttackAction*>(monster->GetActionHandler()->GetCurrentAction());
        if (c.cooling) {
            EXPECT_EQ(attack, nullptr);
        } else {
            ASSERT_NE(attack, nullptr);
            EXPECT_EQ(attack->GetTargetId(), target->GetObjectId());
            EXPECT_LT(FlatDistanceTo(attack->GetLocation(), target->GetPathPosition().GetRegionPosition()), 0.01f);
        }
        if (c.cooling) {
            StepFrames(4, 50);
            EXPECT_EQ(StateOf(*monster), "QuestUseSkill") << "waits for another order";
            EXPECT_TRUE(monster->Commands<QuestAnimationCompletedConfigCmd>().empty());
            Enter(*monster, "Idle");
        } else {
            EndAnimation(*monster);
            EXPECT_EQ(StateOf(*monster), "Idle");
        }
        const auto reports = monster->Commands<QuestAnimationCompletedConfigCmd>();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]->tag, "strike");
    }
}

// Getting round an obstacle: the monster runs for its enemy's feet and
// attacks once close with a clear path; an enemy it cannot reach, even one
// step to either side, is forgotten; a missing enemy sends it home.
TEST_F(MonsterRoamFollowQuestTest, NavigatingAnObstacleRunsForTheEnemyOrGivesItUp)
{
    Character* near = SpawnHero(Vec3(14, 0, 6));
    Character* away = SpawnHero(Vec3(45, 0, 14));
    ASSERT_TRUE(near && away);

    CommandLogMonster* chaser = SpawnMonster(Vec3(6, 0, 6), {{"ViewDistance", 1.0f}});
    ASSERT_NE(chaser, nullptr);
    ControllerMonster* controller = ControllerOf(*chaser);
    const uint32_t skill = controller->GetDefaultSkillId();
    Enter(*chaser, "NavigateObstacle", near->GetObjectId(), 0, skill);
    EXPECT_EQ(StateOf(*chaser), "NavigateObstacle");
    EXPECT_EQ(chaser->GetActionState(), Character_ActionStateMove);
    EXPECT_LT(FlatDistanceTo(Goal(*chaser), Vec3(14, 0, 6)), 1.0f);
    // With the way clear and the enemy not yet close, it pursues.
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*chaser), "Pursue");
    EXPECT_EQ(controller->GetCurrentEnemy(), near->GetObjectId());

    CommandLogMonster* giver = SpawnMonster(Vec3(6, 0, 14), {{"ViewDistance", 1.0f}});
    ASSERT_NE(giver, nullptr);
    ControllerMonster* giving = ControllerOf(*giver);
    giving->GetAngerManager().AddAnger(away->GetObjectId(), 50.0f, false);
    Enter(*giver, "NavigateObstacle", away->GetObjectId(), 0, giving->GetDefaultSkillId());
    EXPECT_EQ(StateOf(*giver), "Idle");
    EXPECT_EQ(giving->GetAngerManager().GetAnger(away->GetObjectId()), 0.0f) << "anger cleared";

    CommandLogMonster* lost = SpawnMonster(Vec3(6, 0, 22), {{"ViewDistance", 1.0f}});
    ASSERT_NE(lost, nullptr);
    lost->SetPathPosition(At(12, 22));
    Enter(*lost, "NavigateObstacle", 999999, 0, ControllerOf(*lost)->GetDefaultSkillId());
    EXPECT_EQ(StateOf(*lost), "Idle") << "through \"Return\", where it stands being home";
}

// A move order of the leader: a player's order whose path is longer than 25 takes the pet the
// whole length less 25 short of the point, so that it goes 25 along its path; a shorter order, or
// one from a leader that is no player, goes to the point itself.
TEST_F(MonsterRoamFollowQuestTest, APlayersLongMoveOrderTakesThePetTwentyFiveAlongItsPath)
{
    // A wall at x = 10 from z = 0 to 16: the way from one side to the other goes round its end.
    BuildFloor([](int x, int z) { return x == 10 && z <= 16; });
    Character* master = SpawnHero(Vec3(2, 0, 19));
    CommandLogMonster* chief = SpawnMonster(Vec3(18, 0, 19), {{"ViewDistance", 1.0f}});
    ASSERT_TRUE(master && chief);
    std::vector<PlayerNetBasicInfo> players(1);
    players[0].heartbeat.playerId = master->GetObjectId();
    rules->GetPlayerManagerClient()->HandlePlayerUpdate(players);
    ASSERT_TRUE(rules->GetPlayerManagerClient()->IsPlayerInGame(master->GetObjectId()));
    struct Case
    {
        const char* name;
        bool byPlayer;
        Vec3 from, to;
        bool longPath; // longer than 25 (and 26, for a whole number)
        bool cut;      // the pet stops after 25 of it
    };
    const Case cases[] = {
            {"a player's long order", true, Vec3(4, 0, 2), Vec3(16, 0, 2), true, true},
            {"a player's short order", true, Vec3(4, 0, 2), Vec3(4, 0, 14), false, false},
            {"a monster's long order", false, Vec3(4, 0, 2), Vec3(16, 0, 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* pet = SpawnMonster(c.from, {{"ViewDistance", 1.0f}});
        ASSERT_NE(pet, nullptr);
        const uint32_t leader = c.byPlayer ? master->GetObjectId() : chief->GetObjectId();
        pet->SetLeader(leader);
        const WorldVec3 goal = At(c.to.x, c.to.z);
        ASSERT_TRUE(pet->CanMoveTo(goal, 0.5f));
        ASSERT_NE(pet->GetCachedPath(), nullptr);
        const float whole = pet->GetCachedPath()->GetLength();
        ASSERT_EQ(whole > 26.0f, c.longPath) << whole;

        ControllerOf(*pet)->GetExecutingState()->RequestMove(leader, goal);
        ASSERT_EQ(StateOf(*pet), "Move");
        const Path* path = pet->GetPath();
        ASSERT_NE(path, nullptr) << "running";
        if (c.cut) {
            EXPECT_NEAR(path->GetLength(), 25.0f, 1.0f) << "of " << whole;
            EXPECT_GT(FlatDistanceTo(Goal(*pet), c.to), 5.0f);
        } else {
            EXPECT_NEAR(path->GetLength(), whole, 0.5f);
            EXPECT_LT(FlatDistanceTo(Goal(*pet), c.to), 0.5f);
        }
        world.RemoveEntity(pet);
        ObjectManager::Get()->DestroyObjectEx(pet, __FILE__, __LINE__);
    }
}

// A monster with a bow aims where its arrow meets a running enemy: ahead of it along its run, at
// the arrow's speed plus the draw, from the projectile its bow names; at a standing enemy it aims
// at the enemy itself.
TEST_F(MonsterRoamFollowQuestTest, AnArcherAimsAheadOfARunningEnemy)
{
    constexpr const char* kArrow = "Records/Items/Arrow.dbr";
    constexpr const char* kBow = "Records/Items/Bow.dbr";
    constexpr float kArrowSpeed = 22.0f;
    records.Record(kArrow, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", kArrowSpeed},
                            {"projectileDistance", 24.0f}});
    records.Record(kBow, {Text("Class", "WeaponHunting_Bow"), {"offensivePhysicalMin", 6.0f},
                          {"offensivePhysicalMax", 11.0f}, Text("basicProjectileName", kArrow)});
    struct Case
    {
        const char* name;
        bool running;
    };
    const Case cases[] = {{"standing", false}, {"running", true}};
    float z = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* archer =
                SpawnMonster(Vec3(2, 0, z), {{"ViewDistance", 1.0f}, {"LeadChance", std::vector<int32_t>{100}}});
        Character* enemy = SpawnHero(Vec3(12, 0, z));
        ASSERT_TRUE(archer && enemy);
        Object* bow = ObjectManager::Get()->CreateObjectFromFile(kBow);
        ASSERT_NE(bow, nullptr);
        archer->AttachItemAction(bow->GetObjectId(), EquipLocations_LeftHand);
        if (c.running)
            enemy->MoveTo(At(12, z + 8.0f), 1.0f, AnimationSet_TypeRun);
        StepFrames(1, 50);
        ASSERT_TRUE(archer->GetSkillManager().IsRangedWeapon());
        ASSERT_EQ(enemy->IsMoving(), c.running);

        // What the archer knows of its enemy as it looses.
        const WorldVec3 at = enemy->GetPathPosition();
        const float speed = c.running ? enemy->GetSpeed() : 0.0f;
        const Vec3 offset = at - archer->GetPathPosition();
        const uint32_t skill = ControllerOf(*archer)->GetDefaultSkillId();
        float draw = 0.0f;
        if (archer->GetAnimationSet() != nullptr && archer->GetAttackSpeed() != 0.0f)
            draw = archer->GetAnimationSet()->GetAnimSpeed(AnimationSet_TypeAttack) / archer->GetAttackSpeed() * 0.3f;
        Enter(*archer, "Attack", enemy->GetObjectId(), 0, skill);

        // The attack the state hands to the archer.
        const auto* attack = dynamic_cast<const AttackAction*>(archer->GetActionHandler()->GetCurrentAction());
        ASSERT_NE(attack, nullptr);
        ASSERT_EQ(attack->GetTargetId(), enemy->GetObjectId());
        const WorldVec3& aim = attack->GetLocation();
        if (!c.running) {
            EXPECT_LT(FlatDistanceTo(aim, at.GetRegionPosition()), 0.01f);
        } else {
            // Running across the line of fire: the arrow flies |offset| / sqrt(s^2 - v^2) seconds.
            ASSERT_GT(speed, 1.0f);
            const float flight = offset.Length() / std::sqrt(kArrowSpeed * kArrowSpeed - speed * speed);
            const Vec3 expected = at.GetRegionPosition() + Vec3(0, 0, speed * (flight + draw));
            EXPECT_LT(FlatDistanceTo(aim, expected), 0.05f);
            EXPECT_GT(aim.GetRegionPosition().z - at.GetRegionPosition().z, 1.5f) << "well ahead";
        }
        z += 8.0f;
    }
}

} // namespace
} // namespace GAME
