/*
 * Uses a melee, a radius and a ranged skill on two foes and records the damage, then rebuilds the
 * scene and checks that replaying the captured traffic deals the same damage. Both halves run in
 * one process, one after the other, so the first scene is torn down before the second is built
 * under the same ids. ReplayMirror switches between the two roles and carries the packets from one
 * to the other. The halves use different random seeds, so equal damage has to come from what the
 * packets carry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/FoesTaken.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/Game/ScriptedSkillKind.h"

namespace GAME {
namespace {

// The ids are fixed rather than handed out, so that an id captured in the first half names the
// matching object in the second.
constexpr uint32_t kReplayHeroId = 0x00000b01u;
constexpr uint32_t kReplayFoeIds[] = {0x00000b02u, 0x00000b03u};
constexpr uint32_t kReplaySkillIds[] = {0x00000b11u, 0x00000b12u, 0x00000b13u};
constexpr const char* kReplayFoe = "Records/Creatures/Foe.dbr";
constexpr const char* kReplayBolt = "Records/Projectiles/Bolt.dbr";
constexpr const char* kReplaySkills[] = {"Records/Skills/Cleave.dbr", "Records/Skills/Nova.dbr",
                                   "Records/Skills/Volley.dbr"};

// A hero's melee, radius and ranged hits on two foes, decided on the host
// that controls the hero and replayed on a remote host from the packets.
class SkillHitReplayTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kReplayFoe, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f},
                              {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kReplayBolt, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                               {"projectileDistance", 14.0f}, {"projectilePiercing", 100.0f}});
        // The wide range from 5 to 40 makes a different roll visible. With a fixed amount the two
        // halves would agree even if no seed were carried over.
        const GameRecordWriter::Field damage[] = {{"offensivePhysicalMin", std::vector<float>{5.0f}},
                                                  {"offensivePhysicalMax", std::vector<float>{40.0f}},
                                                  {"skillMaxLevel", 1}};
        // The limit of three targets leaves room for both foes.
        skillRecords.Skill(kReplaySkills[0], ScriptedSkillKind::RecordClass(),
                           {Text("scriptedExecute", "Melee"), {"skillTargetAngle", std::vector<float>{120.0f}},
                            {"skillTargetNumber", std::vector<int>{3}}, damage[0], damage[1], damage[2]});
        skillRecords.Skill(kReplaySkills[1], ScriptedSkillKind::RecordClass(),
                           {Text("scriptedExecute", "Radius"), {"skillTargetRadius", std::vector<float>{3.0f}},
                            damage[0], damage[1], damage[2]});
        skillRecords.Skill(kReplaySkills[2], ScriptedSkillKind::RecordClass(),
                           {Text("scriptedExecute", "Ranged"),
                            {"skillProjectileName", std::vector<std::string>{kReplayBolt}},
                            {"projectilePiercing", std::vector<float>{200.0f}}, damage[0], damage[1], damage[2]});
        Mount();
    }

    // The same scene on either machine, under the same ids.
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* hero = objects.CreateObjectFromFile<Character>(kHero, kReplayHeroId);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        // The hero stands at z 5 and the foes at 6.5 and 8.5, so they are 1.5 and 3.5 ahead of it
        // and 2 apart. A radius of 3 around the first foe takes in the second.
        for (int i = 0; i < 2; ++i) {
            auto* foe = objects.CreateObjectFromFile<Character>(kReplayFoe, kReplayFoeIds[i]);
            ASSERT_NE(foe, nullptr);
            // Both ahead of the hero, within a swing and one radius.
            ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(Vec3(5.0f, 0, 6.5f + 2.0f * i))),
                                        true));
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        }
        for (int i = 0; i < 3; ++i) {
            auto* skill = objects.CreateObjectFromFile<ScriptedSkillKind>(kReplaySkills[i], kReplaySkillIds[i]);
            ASSERT_NE(skill, nullptr);
            hero->GetSkillManager().AddSkillId(skill->GetObjectId());
            // Forcing a state in gives the skill its level 1 directly, with no skill list to load.
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        StepFrames(1, 16);
    }
    // Lists the hero, the foes and the skills, which are the objects Scene makes. A projectile
    // launched during the test is not among them and has to be added by the caller.
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids = {kReplayHeroId, kReplayFoeIds[0], kReplayFoeIds[1]};
        ids.insert(ids.end(), std::begin(kReplaySkillIds), std::end(kReplaySkillIds));
        return ids;
    }
    static FoesTaken Take() { return FoesTaken::Of(kReplayFoeIds); }
};

TEST_F(SkillHitReplayTest, MeleeRadiusAndRangedHitsDealTheSameDamageInTheSameOrderOnTheRemoteHost)
{
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    // Control is assigned by id, so it follows Scene, which makes the objects.
    mirror.SetControlledHere(Ids(), true);
    auto* hero = ObjectManager::Get()->GetObject<Character>(kReplayHeroId);
    hero->GetSkillManager().SetAsControllingManager();
    mirror.Collect();

    std::vector<uint32_t> launched;
    {
        // Both generators are seeded for this block alone; the remote half sets its own seeds.
        ScopedGameSeed seed(41);
        ScopedRand15Seed scatter(5);
        const WorldVec3 foe = ObjectManager::Get()->GetObject<Character>(kReplayFoeIds[0])->GetCoords().GetOrigin();
        for (int i = 0; i < 3; ++i) {
            // ActivateSkill takes the skill's reference number in the manager, not its object id,
            // so the id is translated first.
            const uint32_t reference = hero->GetSkillReferenceNumber(kReplaySkillIds[i]);
            hero->ActivateSkill(reference, Name::Create("Hit"), kReplayFoeIds[0], foe);
            // Traffic is gathered and looped back twice per skill: once for what the activation
            // sends at once, and again for what the two frames after it produce. The next skill
            // then starts with nothing left over.
            mirror.Collect();
            mirror.LoopBack();
            StepFrames(2, 16);
            mirror.Collect();
            mirror.LoopBack();
        }
        // The bolt reports both foes, as a projectile does when it reaches them.
        auto* volley = ObjectManager::Get()->GetObject<ScriptedSkillKind>(kReplaySkillIds[2]);
        ASSERT_EQ(volley->launched.size(), 1u);
        // Copied out of the skill because the ids are needed after this block, for the teardown.
        launched = volley->launched;
        auto* bolt = ObjectManager::Get()->GetObject<ProjectileBase>(launched[0]);
        ASSERT_NE(bolt, nullptr);
        volley->TargetInformation(bolt->GetInfo(), bolt->GetCoords(), {kReplayFoeIds[0], kReplayFoeIds[1]});
        mirror.Collect();
        mirror.LoopBack();
        StepFrames(2, 16);
        mirror.Collect();
        mirror.LoopBack();
        // Guards against an empty success: two runs in which nothing was hit would also compare
        // equal.
        for (const uint32_t id : kReplaySkillIds)
            EXPECT_GE(ObjectManager::Get()->GetObject<ScriptedSkillKind>(id)->results, 1) << std::hex << id;
    }
    // Read before the teardown, since the figures are looked up through the foes' ids.
    const FoesTaken decided = Take();
    for (std::size_t i = 0; i < decided.damage.size(); ++i)
        EXPECT_GE(decided.damage[i].size(), 2u) << "foe " << i << ": at least the nova and the bolt\n"
                                                << decided.Describe();

    std::vector<uint32_t> all = Ids();
    // The bolt was made by the volley while it ran. It must go too, so that its id is free when
    // the replay launches it again.
    all.insert(all.end(), launched.begin(), launched.end());
    mirror.TearDownScene(all);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), false);
    {
        // Other rolls on the remote host: only the carried seeds may count.
        ScopedGameSeed seed(999);
        ScopedRand15Seed scatter(77);
        mirror.Replay();
        // 40 frames of 16 ms give the replay 640 ms to play out, against two frames per step in
        // the first half.
        StepFrames(40, 16);
    }
    // Checked apart from the damage, because a refused command need not change the totals.
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    const FoesTaken replayed = Take();
    EXPECT_EQ(replayed, decided) << "decided:\n" << decided.Describe() << "replayed:\n" << replayed.Describe();
}

} // namespace
} // namespace GAME
