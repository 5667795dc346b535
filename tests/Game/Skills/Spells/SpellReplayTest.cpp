/*
 * Plays the same fight twice, once on a deciding host and once on a remote host fed from the
 * recorded packets, and requires both to end alike. Scene builds identical characters and skills
 * under fixed ids for each side, and Take reduces the outcome to places, hits and auras that can
 * be compared. The first side must be read before it is torn down, and torn down before Scene uses
 * its ids again. The two sides run under different random seeds, so equal damage cannot come from
 * equal rolls.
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
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Spells/Skill_AttackSpellChaos.h"
#include "SpellWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// The ids are fixed because both sides must know the same object by the same number; otherwise the
// packets of one would mean nothing to the other.
constexpr uint32_t kSpellMirrorHero = 0x00000d01u;
constexpr uint32_t kSpellMirrorFoes[] = {0x00000d02u, 0x00000d03u};
constexpr uint32_t kSpellMirrorAlly = 0x00000d04u;
// Runs in step with the record list below: skill i is created from record i under id i.
constexpr uint32_t kSpellMirrorSkills[] = {0x00000d11u, 0x00000d12u, 0x00000d13u};
constexpr const char* kSpellMirrorRecords[] = {"Records/Skills/Swap.dbr", "Records/Skills/Chaos.dbr",
                                               "Records/Skills/Dispel.dbr"};

// What one machine ends with: where hero and foes stand, the foes' hits and
// auras.
struct SpellMirrorSide
{
    // Two numbers each, x then z, for the hero, the first foe and the second foe, so six in all.
    std::vector<int> places;
    // One list of hits for each foe, in the order of kSpellMirrorFoes; auras uses the same order.
    std::vector<std::vector<CombatCharacter::Damage>> damage;
    std::vector<int> auras;
    // Compares all three lists in order, so an extra hit or a hit on the wrong foe makes the sides
    // differ.
    bool operator==(const SpellMirrorSide&) const = default;
};

// Used only to explain a failed comparison, where the two vectors alone would be hard to read.
std::string DescribeSpellMirrorSide(const SpellMirrorSide& side)
{
    std::string text = "places:";
    for (const int at : side.places)
        text += " " + std::to_string(at);
    // One index serves damage and auras, which holds because Take adds one entry to each for every
    // foe.
    for (std::size_t i = 0; i < side.damage.size(); ++i) {
        text += "\nfoe " + std::to_string(i) + ":";
        for (const CombatCharacter::Damage& hit : side.damage[i])
            text += " " + std::to_string(hit.amount);
        text += " auras " + std::to_string(side.auras[i]);
    }
    return text + "\n";
}

// A swap attack with an aura, a chaos beam and a dispel decided on the
// host that controls the hero, then replayed on a remote host from the
// packets alone.
class SpellReplayTest : public SpellWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SpellWorldTest::SetUp());
        records.Record("Records/Effects/MirrorBeam.dbr", {Text("Class", "ChaosBeam")});
        // The aura lasts 20 seconds, while a side runs for little more than 3, so it cannot run
        // out before it is counted. The raised maximum damage gives the amount room to vary with
        // the seed.
        WriteSkill(kSpellMirrorRecords[0], "Skill_AttackSpellTeleport",
                   {Text("skillSpellAura", kGlow), {"skillSpellAuraDuration", std::vector<float>{20.0f}},
                    {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        // At 3 the head needs about 333 ms and at 5 the tail 200 ms, together some 34 frames of 16
        // ms, so the beam is done within the 60 frames it is given.
        WriteSkill(kSpellMirrorRecords[1], "Skill_AttackSpellChaos",
                   {Text("chaosBeamName", "Records/Effects/MirrorBeam.dbr"), {"headVelocity", 3.0f},
                    {"tailVelocity", 5.0f}, {"maxDistance", 30.0f}, {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        WriteSkill(kSpellMirrorRecords[2], "Skill_DispelMagic",
                   {Text("skillSpellAura", kGlow), {"skillSpellAuraDuration", std::vector<float>{20.0f}},
                    {"offensivePhysicalMax", std::vector<float>{40.0f}}});
        Mount();
    }

    // Called once for each side. It asserts and therefore returns nothing, so callers wrap it to
    // stop when it fails.
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* made = objects.CreateObjectFromFile<Character>(kHero, kSpellMirrorHero);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        made->SetTeam(TeamManager::DefaultPlayerTeam());
        made->SetCurrentMana(100.0f);
        // Both foes start 7 from the hero. After the swap the hero stands at (5, 12), about 9.9
        // from the second foe, still within the beam's reach of 30.
        const Vec3 places[] = {Vec3(5, 0, 12), Vec3(12, 0, 5)};
        for (int i = 0; i < 2; ++i) {
            auto* foe = objects.CreateObjectFromFile<Character>(kFoe, kSpellMirrorFoes[i]);
            ASSERT_NE(foe, nullptr);
            ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(places[i])), true));
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        }
        // Made from the foe's record but put on the hero's team. Take does not read it.
        auto* ally = objects.CreateObjectFromFile<Character>(kFoe, kSpellMirrorAlly);
        ASSERT_NE(ally, nullptr);
        ASSERT_TRUE(world.AddEntity(ally, WorldCoords(region, Coords::FromOrigin(Vec3(8, 0, 14))), true));
        ally->SetTeam(TeamManager::DefaultPlayerTeam());
        for (int i = 0; i < 3; ++i) {
            auto* skill = objects.CreateObjectFromFile<Skill>(kSpellMirrorRecords[i], kSpellMirrorSkills[i]);
            ASSERT_NE(skill, nullptr);
            // The skill joins the hero's manager before the cast looks up its reference number
            // there.
            made->GetSkillManager().AddSkillId(skill->GetObjectId());
            skill->SetSkillLevel(1);
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        StepFrames(1, 16);
    }
    // Names everything that Scene creates. An object added there needs its id here too, since both
    // the control setting and the teardown work from this list.
    static std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids = {kSpellMirrorHero, kSpellMirrorFoes[0], kSpellMirrorFoes[1], kSpellMirrorAlly};
        ids.insert(ids.end(), std::begin(kSpellMirrorSkills), std::end(kSpellMirrorSkills));
        return ids;
    }
    // With a mirror, packets are collected and looped back before every step, as on the deciding
    // host. With null the frames simply pass, which is all the remote side needs after its replay.
    void Frames(ReplayMirror* controlling, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (controlling != nullptr) {
                controlling->Collect();
                controlling->LoopBack();
            }
            StepFrames(1, 16);
        }
    }
    static Character* Get(uint32_t id) { return ObjectManager::Get()->GetObject<Character>(id); }
    // Reads the live objects without checking for null, so the scene must still be standing when
    // it is called.
    static SpellMirrorSide Take()
    {
        SpellMirrorSide side;
        for (const uint32_t id : {kSpellMirrorHero, kSpellMirrorFoes[0], kSpellMirrorFoes[1]}) {
            const Vec3 at = Get(id)->GetCoords().GetOrigin().GetRegionPosition();
            // Adding 0.5 before the cut rounds to the nearest whole number, so 11.98 and 12.01
            // both give 12. This holds for the positive coordinates used here.
            side.places.push_back(static_cast<int>(at.x + 0.5f));
            side.places.push_back(static_cast<int>(at.z + 0.5f));
        }
        for (const uint32_t id : kSpellMirrorFoes) {
            // Fetched as CombatCharacter because that type keeps the list of hits.
            auto* foe = ObjectManager::Get()->GetObject<CombatCharacter>(id);
            side.damage.push_back(foe->damage);
            side.auras.push_back(AurasOf(*foe, kGlow));
        }
        return side;
    }
};

TEST_F(SpellReplayTest, ASwapABeamAndADispelEndTheSameOnTheRemoteHost)
{
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    // Comes after Scene, when the objects with these ids exist.
    mirror.SetControlledHere(Ids(), true);
    Character* caster = Get(kSpellMirrorHero);
    for (const uint32_t id : {kSpellMirrorHero, kSpellMirrorAlly, kSpellMirrorFoes[0], kSpellMirrorFoes[1]})
        Get(id)->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    {
        ScopedGameSeed seed(31);
        // The swap goes to the first foe, the beam and the dispel to the second, so each foe's
        // hits and auras can be traced to their skills.
        const uint32_t targets[] = {kSpellMirrorFoes[0], kSpellMirrorFoes[1], kSpellMirrorFoes[1]};
        for (int i = 0; i < 3; ++i) {
            const uint32_t target = targets[i];
            // Read anew for each cast, so that the point is where the target stands at that
            // moment.
            const WorldVec3 at = Get(target)->GetCoords().GetOrigin();
            caster->ActivateSkill(caster->GetSkillReferenceNumber(kSpellMirrorSkills[i]), Name::Create("Hit"), target,
                                  at);
            Frames(&mirror, 60);
        }
        // Frames collects before it steps, so whatever the very last step produced is still
        // waiting and would be missing from the replay.
        mirror.Collect();
    }
    const SpellMirrorSide decided = Take();
    // The hero is at (5, 12), the first foe at (5, 5) where the hero began, and the second still
    // at (12, 5).
    EXPECT_EQ(decided.places, (std::vector<int>{5, 12, 5, 5, 12, 5})) << "hero and first foe swapped";
    EXPECT_EQ(decided.damage[0].size(), 1u) << "the swap struck once";
    EXPECT_EQ(decided.damage[1].size(), 2u) << "the beam and the dispel";
    // The beam's record has no aura, so the single aura on the second foe is the dispel's.
    EXPECT_EQ(decided.auras, (std::vector<int>{1, 1})) << "the swap's aura and the dispel's";
    EXPECT_EQ(ObjectManager::Get()->GetObject<Skill_AttackSpellChaos>(kSpellMirrorSkills[1])->GetBeamState(),
              Skill_AttackSpellChaos::BeamIdle);

    // The ids are used again by the second scene, so the first one's objects have to go before it
    // is built.
    mirror.TearDownScene(Ids());
    StepFrames(2, 16);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    // The same ids, now marked as not controlled here, so the outcome has to come from the
    // packets.
    mirror.SetControlledHere(Ids(), false);
    {
        // Different from the seed 31 above: damage rolled here instead of taken from the packets
        // would most likely differ.
        ScopedGameSeed seed(907);
        mirror.Replay();
        // Longer than the 180 frames of the deciding side, so the effects have time to finish
        // before the comparison.
        Frames(nullptr, 200);
    }
    // Checked apart from the end state, so that a command that was not applied is noticed even if
    // both sides happen to look alike.
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    const SpellMirrorSide replayed = Take();
    EXPECT_EQ(replayed, decided) << "decided:\n"
                                 << DescribeSpellMirrorSide(decided) << "replayed:\n"
                                 << DescribeSpellMirrorSide(replayed);
}

} // namespace
} // namespace GAME
