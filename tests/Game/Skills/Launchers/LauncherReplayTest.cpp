/*
 * Runs one scene twice, first as the host that decides and then as the remote one, and checks that
 * both end with the same hits and the same ring projectiles. SetUp writes and mounts the records,
 * Scene builds hero, foes and skills under fixed ids, Frames steps time and notes projectile ids,
 * and Take turns the outcome into a LauncherMirrorSide. The ReplayMirror carries the sends of the
 * first run into the second. The first side has to be taken before its scene is torn down, because
 * Take reads the foes themselves.
 */
#include <algorithm>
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
#include "LauncherWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// Fixed ids let both runs of Scene build objects that the same packets can name. kMirrorSkills and
// kMirrorSkillRecords are paired by index, and Frames relies on the ring being at index 0.
constexpr uint32_t kMirrorHero = 0x00000c01u;
constexpr uint32_t kMirrorFoes[] = {0x00000c02u, 0x00000c03u, 0x00000c04u};
constexpr uint32_t kMirrorSkills[] = {0x00000c11u, 0x00000c12u, 0x00000c13u};
constexpr const char* kMirrorSkillRecords[] = {"Records/Skills/Ring.dbr", "Records/Skills/Chain.dbr",
                                               "Records/Skills/Wave.dbr"};

// What one machine ends with: each foe's hits in order, and the projectiles
// the ring made, by id.
struct LauncherMirrorSide
{
    std::vector<std::vector<CombatCharacter::Damage>> damage;
    std::vector<uint32_t> projectiles;
    bool operator==(const LauncherMirrorSide&) const = default;
};

// Hits print in the order Take sorted them, so two sides can be read line against line. A foe
// without hits still gets its own line.
std::string DescribeMirrorSide(const LauncherMirrorSide& side)
{
    std::string text;
    for (std::size_t i = 0; i < side.damage.size(); ++i) {
        text += "foe " + std::to_string(i) + ":";
        for (const CombatCharacter::Damage& hit : side.damage[i])
            text += " " + std::to_string(hit.amount);
        text += "\n";
    }
    text += "projectiles:";
    for (const uint32_t id : side.projectiles)
        text += " " + std::to_string(id);
    return text + "\n";
}

// A ring of projectiles, a chain and a wave decided on the host that
// controls the hero, then replayed on a remote host from the packets alone.
class LauncherReplayTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record("Records/Effects/MirrorBolt.dbr",
                       {Text("Class", "Lightning"), {"numberOfBolts", 1}, {"timeMin", 0.8f}, {"timeMax", 0.8f}});
        // WriteSkill supplies a minimum damage of 10, so a maximum of 40 leaves a range to roll
        // in, and equal damage on both hosts then depends on equal rolls.
        WriteSkill(kMirrorSkillRecords[0], "Skill_AttackProjectileRing",
                   {{"skillProjectileName", std::vector<std::string>{kBolt}},
                    {"projectileLaunchNumber", std::vector<int>{8}},
                    {"projectileLaunchRotation", std::vector<float>{360.0f}},
                    {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        WriteSkill(kMirrorSkillRecords[1], "Skill_AttackChain",
                   {{"sparkMaxNumber", std::vector<int>{3}}, {"sparkChance", std::vector<float>{60.0f}},
                    {"sparkGap", std::vector<float>{4.0f}}, Text("lightningName", "Records/Effects/MirrorBolt.dbr"),
                    {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        WriteSkill(kMirrorSkillRecords[2], "Skill_AttackWave",
                   {{"waveTime", 1.0f}, {"waveDepth", 1.0f}, {"waveDistance", std::vector<float>{12.0f}},
                    {"waveStartWidth", std::vector<float>{2.0f}}, {"waveEndWidth", std::vector<float>{6.0f}},
                    {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        // Mounting waits until the last record is written. Scene takes the place of Begin, so the
        // inherited hero stays null and Learn and Cast, which go through it, cannot be used in
        // this fixture.
        Mount();
    }

    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* made = objects.CreateObjectFromFile<Character>(kHero, kMirrorHero);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        made->SetTeam(TeamManager::DefaultPlayerTeam());
        made->SetCurrentMana(100.0f);
        // The foes stand 4, about 5.4 and about 7.1 from the hero, inside the wave's distance of
        // 12. Between themselves they are about 2.2, 3.6 and 3.2 apart, less than the chain's
        // sparkGap of 4.
        const Vec3 places[] = {Vec3(5, 0, 9), Vec3(7, 0, 10), Vec3(4, 0, 12)};
        for (int i = 0; i < 3; ++i) {
            auto* foe = objects.CreateObjectFromFile<Character>(kFoe, kMirrorFoes[i]);
            ASSERT_NE(foe, nullptr);
            ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(places[i])), true));
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        }
        for (int i = 0; i < 3; ++i) {
            // The same steps as Learn, but under a given id, since an id handed out by the manager
            // could differ between the two runs.
            auto* skill = objects.CreateObjectFromFile<Skill>(kMirrorSkillRecords[i], kMirrorSkills[i]);
            ASSERT_NE(skill, nullptr);
            made->GetSkillManager().AddSkillId(skill->GetObjectId());
            skill->SetSkillLevel(1);
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        StepFrames(1, 16);
    }
    // Projectiles are not included, as their ids are known only after launch; the test adds them
    // itself before teardown.
    static std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids = {kMirrorHero};
        ids.insert(ids.end(), std::begin(kMirrorFoes), std::end(kMirrorFoes));
        ids.insert(ids.end(), std::begin(kMirrorSkills), std::end(kMirrorSkills));
        return ids;
    }
    // Frames that note every new projectile of the ring; on the controlling
    // host each frame's sends come back to it first.
    void Frames(ReplayMirror* controlling, int count, std::vector<uint32_t>& seen)
    {
        // The looped-back sends must arrive before the step, because they run as commands within
        // it. Ids are noted after each single frame since a projectile that strikes is soon gone,
        // and a longer step could miss it.
        for (int i = 0; i < count; ++i) {
            if (controlling != nullptr) {
                controlling->Collect();
                controlling->LoopBack();
            }
            StepFrames(1, 16);
            for (const ProjectileBase* made :
                 Projectiles(*ObjectManager::Get()->GetObject<Skill>(kMirrorSkills[0])))
                if (std::find(seen.begin(), seen.end(), made->GetObjectId()) == seen.end())
                    seen.push_back(made->GetObjectId());
        }
    }
    static LauncherMirrorSide Take(const std::vector<uint32_t>& projectiles)
    {
        LauncherMirrorSide side;
        for (const uint32_t id : kMirrorFoes) {
            auto* foe = ObjectManager::Get()->GetObject<CombatCharacter>(id);
            // A foe that cannot be found still adds an empty list, so index i keeps belonging to
            // kMirrorFoes[i].
            side.damage.push_back(foe != nullptr ? foe->damage : std::vector<CombatCharacter::Damage>{});
            // The replay hands over every packet at once, so a chain's strike
            // (which waits for its bolt) may land after a later wave's there:
            // the hits count, not their order across skills.
            std::sort(side.damage.back().begin(), side.damage.back().end(),
                      [](const CombatCharacter::Damage& a, const CombatCharacter::Damage& b) {
                          return a.amount < b.amount;
                      });
        }
        side.projectiles = projectiles;
        std::sort(side.projectiles.begin(), side.projectiles.end());
        return side;
    }
};

TEST_F(LauncherReplayTest, ARingAChainAndAWaveStrikeTheSameFoesForTheSameDamageOnTheRemoteHost)
{
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), true);
    auto* caster = ObjectManager::Get()->GetObject<Character>(kMirrorHero);
    caster->GetSkillManager().SetAsControllingManager();
    mirror.Collect();

    std::vector<uint32_t> seen;
    {
        ScopedGameSeed seed(23);
        for (int i = 0; i < 3; ++i) {
            // The aim is read again for each cast in case the foe has moved. Each skill then gets
            // 90 frames of 16 ms, or 1440 ms, before the next one is used.
            const WorldVec3 at = ObjectManager::Get()->GetObject<Character>(kMirrorFoes[0])->GetCoords().GetOrigin();
            caster->ActivateSkill(caster->GetSkillReferenceNumber(kMirrorSkills[i]), Name::Create("Hit"),
                                  kMirrorFoes[0], at);
            Frames(&mirror, 90, seen);
        }
        // Frames collects before it steps, so anything the very last frame sent is still waiting
        // to be collected here.
        mirror.Collect();
    }
    const LauncherMirrorSide decided = Take(seen);
    EXPECT_EQ(decided.projectiles.size(), 8u);
    // Two sides without any hits would also compare equal, so the deciding side has to show a hit
    // on each foe first.
    for (std::size_t i = 0; i < decided.damage.size(); ++i)
        EXPECT_FALSE(decided.damage[i].empty()) << "foe " << i << " was struck";

    std::vector<uint32_t> all = Ids();
    // The ids in seen cover the whole run, so only projectiles that still exist are torn down. The
    // old objects have to go because Scene is about to create new ones under the same fixed ids.
    for (const uint32_t id : seen)
        if (ObjectManager::Get()->GetObject(id) != nullptr)
            all.push_back(id);
    mirror.TearDownScene(all);
    StepFrames(2, 16);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), false);
    std::vector<uint32_t> replayedIds;
    {
        // Other rolls here: only the carried seeds and ids may count.
        ScopedGameSeed seed(901);
        mirror.Replay();
        // Without a mirror passed in, nothing is collected or looped back during these frames. 300
        // frames cover the 3 times 90 of the deciding run with 30 to spare.
        Frames(nullptr, 300, replayedIds);
    }
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    const LauncherMirrorSide replayed = Take(replayedIds);
    // The comparison is exact: amounts have no tolerance, and the projectile ids must match, not
    // just their number.
    EXPECT_EQ(replayed, decided) << "decided:\n"
                                 << DescribeMirrorSide(decided) << "replayed:\n"
                                 << DescribeMirrorSide(replayed);
}

} // namespace
} // namespace GAME
