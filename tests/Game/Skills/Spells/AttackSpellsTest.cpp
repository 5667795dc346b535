/*
 * Casts attack spells in a small world and checks where the characters end up, what damage and
 * auras the foes take, and how often secondary skills fire. Skill records are written before
 * Begin; after it a skill is taught, a foe placed, the spell cast and some frames stepped before
 * the results are read. Most cases cast from the hero, while one gives a jump to a monster to
 * check that its controller is told. The chaos beam is followed frame by frame, since its hit
 * depends on the states it passes through.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"
#include "Game/Skills/Spells/Skill_AttackSpellChaos.h"
#include "Game/Skills/Spells/Skill_AttackSpellTeleport.h"
#include "Game/Skills/Spells/Skill_AttackSpellTeleportSelf.h"
#include "Game/Skills/Spells/Skill_E3FauxAttack.h"
#include "Game/Skills/Spells/Skill_Teleport.h"
#include "SpellWorld.h"
#include "Support/Game/RecordingControllers.h"
#include "Support/Game/TeleportNotingMonsterController.h"

namespace GAME {
namespace {

// Shared by SetUp, which writes the record, and WriteChaos, which points the skills at it, so the
// two cannot drift apart.
constexpr const char* kAttackSpellsBeam = "Records/Effects/Beam.dbr";

class AttackSpellsTest : public SpellWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base set-up only leaves that function; the wrapper makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(SpellWorldTest::SetUp());
        records.Record(kAttackSpellsBeam, {Text("Class", "ChaosBeam")});
    }
    // The record of a chaos skill with the velocities and reach given.
    void WriteChaos(const std::string& name, float head, float tail, float reach)
    {
        // The name becomes the path that the tests later learn from: "Chaos" gives
        // "Records/Skills/Chaos.dbr".
        const std::string path = "Records/Skills/" + name + ".dbr";
        WriteSkill(path, "Skill_AttackSpellChaos",
                   {Text("chaosBeamName", kAttackSpellsBeam), {"headVelocity", head}, {"tailVelocity", tail},
                    {"maxDistance", reach}});
    }
};

TEST_F(AttackSpellsTest, ASpellHitReachesTwentyBeyondBothExtentsAndLeavesItsAuraForWholeSeconds)
{
    // A duration of 2.7 has a fraction on purpose, to show that it is cut down to 2 seconds and
    // not rounded up to 3.
    WriteSkill("Records/Skills/Smite.dbr", "Skill_AttackSpell",
               {Text("skillSpellAura", kGlow), {"skillSpellAuraDuration", std::vector<float>{2.7f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* smite = LearnAs<Skill_AttackSpell>("Records/Skills/Smite.dbr");
    ASSERT_NE(smite, nullptr);
    // Plenty of mana, so that the cost of an earlier cast cannot be why a later one fails.
    hero->SetCurrentMana(1000.0f);
    // Both extents are 0.5: 21 between centres is the farthest reach.
    const struct
    {
        float away;
        bool struck;
    } cases[] = {{20.9f, true}, {21.2f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // The foe is moved along x only, so the distance between centres is exactly the case's
        // number: 20.9 lies inside 20 + 0.5 + 0.5 = 21, and 21.2 outside it.
        Character* foe = Foe(Vec3(5.0f + c.away, 0, 5));
        ASSERT_NE(foe, nullptr);
        Cast(*smite, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        StepFrames(2, 16);
        EXPECT_FLOAT_EQ(Taken(*foe), c.struck ? 10.0f : 0.0f);
        // Begins at a value that would fail the check below if no remaining time were written.
        int remaining = -1;
        EXPECT_EQ(AurasOf(*foe, kGlow, &remaining), c.struck ? 1 : 0);
        if (c.struck) {
            // Two seconds are 2000 milliseconds. An aura of 2.7 or 3 seconds would still be above
            // the upper bound after these two short frames.
            EXPECT_GT(remaining, 1000) << "two whole seconds of 2.7, less the frames since";
            EXPECT_LE(remaining, 2000);
        }
    }
}

// Swap attack, plain swap and jump all move through the character's own
// teleport; the secondaries fire once a use.
TEST_F(AttackSpellsTest, SwapsAndJumpsMoveTheCharactersAndFireTheSecondariesOnce)
{
    WriteSkill("Records/Skills/Swap.dbr", "Skill_AttackSpellTeleport", {});
    WriteSkill("Records/Skills/Trade.dbr", "Skill_Teleport", {});
    WriteSkill("Records/Skills/Jump.dbr", "Skill_AttackSpellTeleportSelf", {});
    ASSERT_NO_FATAL_FAILURE(Begin());
    hero->SetCurrentMana(1000.0f);
    // Both skills exchange the places of caster and target; only the attack version also deals
    // damage.
    const struct
    {
        const char* record;
        float damage;
    } swaps[] = {{"Records/Skills/Swap.dbr", 10.0f}, {"Records/Skills/Trade.dbr", 0.0f}};
    for (const auto& c : swaps) {
        SCOPED_TRACE(c.record);
        Skill* skill = Learn(c.record);
        ASSERT_NE(skill, nullptr);
        // Each pass hangs its own counter and expects one hit, so the count must start afresh with
        // each hanging.
        HangCountingSecondary(*skill);
        Character* foe = Foe(Vec3(5, 0, 12));
        ASSERT_NE(foe, nullptr);
        // Both places are noted before the cast, because afterwards each character stands where
        // the other was.
        const Vec3 heroWas = Place(*hero);
        const Vec3 foeWas = Place(*foe);
        Cast(*skill, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        StepFrames(1, 16);
        EXPECT_NEAR(Place(*hero).z, foeWas.z, 0.01f);
        EXPECT_NEAR(Place(*foe).z, heroWas.z, 0.01f);
        EXPECT_FLOAT_EQ(Taken(*foe), c.damage);
        EXPECT_EQ(SpellCountingSecondary::Hits(), 1);
        // Takes this pass's foe out of the world before the next pass places its own at the same
        // point.
        world.RemoveEntity(foe);
    }

    auto* jump = LearnAs<Skill_AttackSpellTeleportSelf>("Records/Skills/Jump.dbr");
    ASSERT_NE(jump, nullptr);
    HangCountingSecondary(*jump);
    // Target 0 names no character, so the point alone decides where the hero lands. The test steps
    // no frame of its own before looking at the result.
    Cast(*jump, 0, WorldVec3(region, Vec3(14, 0, 9)));
    EXPECT_NEAR(Place(*hero).x, 14.0f, 0.01f);
    EXPECT_NEAR(Place(*hero).z, 9.0f, 0.01f);
    EXPECT_EQ(SpellCountingSecondary::Hits(), 1);
}

TEST_F(AttackSpellsTest, AJumpingMonstersControllerHearsOfItAPlayersHasNothingToHear)
{
    WriteSkill("Records/Skills/Jump.dbr", "Skill_AttackSpellTeleportSelf", {});
    records.Record("Records/Controllers/Noting.dbr", {Text("Class", "TeleportNotingMonsterController")});
    // The controller is named in the creature's record, so the monster comes with the noting
    // controller and the test finds it through GetControllerId.
    records.Record("Records/Creatures/Jumper.dbr", {Text("Class", "Monster"), {"characterLife", 50.0f},
                                                   {"unloadedBoundingBoxExtents", 0.5f},
                                                   Text("controller", "Records/Controllers/Noting.dbr")});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* monster = Spawn("Records/Creatures/Jumper.dbr", Vec3(20, 0, 20));
    ASSERT_NE(monster, nullptr);
    monster->SetTeam(TeamManager::DefaultMonsterTeam());
    StepFrames(1, 16);
    auto* controller = ObjectManager::Get()->GetObject<TeleportNotingMonsterController>(monster->GetControllerId());
    ASSERT_NE(controller, nullptr);
    auto* jump = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Jump.dbr");
    ASSERT_NE(jump, nullptr);
    // The skill has to be in the monster's manager first, because the activation below uses the
    // reference number looked up from the skill's id.
    monster->GetSkillManager().AddSkillId(jump->GetObjectId());
    monster->GetSkillManager().SetAsControllingManager();
    jump->SetSkillLevel(1);
    jump->ReceiveStateUpdate(SkillState(1, true), true);
    monster->ActivateSkill(monster->GetSkillReferenceNumber(jump->GetObjectId()), Name::Create("Hit"), 0,
                           WorldVec3(region, Vec3(24, 0, 18)));
    StepFrames(2, 16);
    EXPECT_NEAR(Place(*monster).x, 24.0f, 0.01f);
    EXPECT_NEAR(Place(*monster).z, 18.0f, 0.01f);
    // Exactly one call is expected although two frames have run: the controller is told of the
    // jump, not of every frame after it.
    EXPECT_EQ(controller->teleported, 1);
}

// Head velocity 4 reaches in a quarter second, tail velocity 8 withdraws in
// an eighth; each state shows for at least a frame and the foe is struck
// once, on arrival.
TEST_F(AttackSpellsTest, TheChaosBeamWalksItsStatesStrikingOnArrivalOrRetractingBeyondItsReach)
{
    // The velocities work as one over the time. At 4 the head needs 250 ms, about 16 frames of 16
    // ms; at 8 the tail needs 125 ms, about 8 frames. Both beams share them and differ only in
    // reach.
    WriteChaos("Chaos", 4.0f, 8.0f, 30.0f);
    WriteChaos("ShortChaos", 4.0f, 8.0f, 3.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    hero->SetCurrentMana(1000.0f);
    // The foe stands 7 away from the hero, within the reach of 30 but beyond the reach of 3.
    const struct
    {
        const char* record;
        float struck;
    } cases[] = {{"Records/Skills/Chaos.dbr", 10.0f}, {"Records/Skills/ShortChaos.dbr", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto* chaos = LearnAs<Skill_AttackSpellChaos>(c.record);
        ASSERT_NE(chaos, nullptr);
        HangCountingSecondary(*chaos);
        Character* foe = Foe(Vec3(5, 0, 12));
        ASSERT_NE(foe, nullptr);
        hero->ActivateSkill(hero->GetSkillReferenceNumber(chaos->GetObjectId()), Name::Create("Hit"),
                            foe->GetObjectId(), foe->GetCoords().GetOrigin());
        // The first entry is read straight after the request and before any frame, so the list
        // also shows the state in which the beam starts.
        std::vector<int> states{chaos->GetBeamState()};
        float lastHead = 0.0f;
        bool headRetracted = false;
        // At least one frame is run even if the beam is idle at first. After that the loop ends
        // when the beam is idle again, or after 100 frames if it never is.
        for (int i = 0; i < 100 && (i == 0 || chaos->GetBeamState() != Skill_AttackSpellChaos::BeamIdle); ++i) {
            StepFrames(1, 16);
            // Only changes are noted, so a state that lasts many frames appears once and the list
            // does not depend on exact timing.
            if (states.back() != chaos->GetBeamState())
                states.push_back(chaos->GetBeamState());
            // Compared with the head of the frame before, so lastHead may only be updated after
            // this test.
            if (chaos->GetBeamState() == Skill_AttackSpellChaos::BeamWithdrawing && chaos->GetHead() < lastHead)
                headRetracted = true;
            lastHead = chaos->GetHead();
            // Checked in every frame: the skill may be used again only once its beam is idle.
            EXPECT_EQ(chaos->SetAvailability(*hero, true, true),
                      chaos->GetBeamState() == Skill_AttackSpellChaos::BeamIdle);
        }
        // The request runs at once on the machine that decides, so it starts.
        EXPECT_EQ(states, (std::vector<int>{2, 3, 4, 5, 0}));
        StepFrames(2, 16);
        EXPECT_FLOAT_EQ(Taken(*foe), c.struck);
        // The secondary goes with the hit, so a beam that falls short fires none.
        EXPECT_EQ(SpellCountingSecondary::Hits(), c.struck > 0.0f ? 1 : 0);
        EXPECT_EQ(headRetracted, c.struck == 0.0f) << "an empty beam draws its head back too";
        EXPECT_EQ(chaos->GetBeamId(), 0u);
        world.RemoveEntity(foe);
    }
}

TEST_F(AttackSpellsTest, AChaosRequestWhileABeamLivesIsIgnoredAndAStillBeamEndsOnlyByStopping)
{
    WriteChaos("Still", 0.0f, 0.0f, 30.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* chaos = LearnAs<Skill_AttackSpellChaos>("Records/Skills/Still.dbr");
    Character* foe = Foe(Vec3(5, 0, 12));
    Character* other = Foe(Vec3(8, 0, 12));
    ASSERT_TRUE(chaos && foe && other);
    Cast(*chaos, foe->GetObjectId(), foe->GetCoords().GetOrigin());
    // A hundred long frames, far more than the moving beams above need, so a beam still reaching
    // is one that does not advance at all.
    StepFrames(100, 100);
    EXPECT_EQ(chaos->GetBeamState(), Skill_AttackSpellChaos::BeamReaching) << "velocity 0 never arrives";
    const uint32_t beamId = chaos->GetBeamId();
    // The beam is shown to exist here, so that finding none at the end proves it was released.
    ASSERT_NE(ObjectManager::Get()->GetObject<ChaosBeam>(beamId), nullptr);

    // Delivers a second request directly, aimed at the other foe, while the first beam is still
    // out.
    chaos->TargetResult(*hero, {}, hero->GetCoords(), 7, other->GetObjectId(), false);
    StepFrames(1, 16);
    EXPECT_EQ(chaos->GetBeamTarget(), foe->GetObjectId());
    EXPECT_EQ(chaos->GetBeamId(), beamId) << "the living beam is kept";

    chaos->StopSkill(*hero);
    // State and id are cleared by the stop itself; the beam object is only expected to be gone
    // after the frames below.
    EXPECT_EQ(chaos->GetBeamState(), Skill_AttackSpellChaos::BeamIdle);
    EXPECT_EQ(chaos->GetBeamId(), 0u);
    StepFrames(2, 16);
    EXPECT_EQ(ObjectManager::Get()->GetObject<ChaosBeam>(beamId), nullptr) << "released";
    // Damage taken is not negative, so a sum of 0 means that neither foe was hit.
    EXPECT_FLOAT_EQ(Taken(*foe) + Taken(*other), 0.0f);
}

TEST_F(AttackSpellsTest, TheFauxAttackIsHeardAsAnAttackButDealsNothingAtAnyRange)
{
    WriteSkill("Records/Skills/Feint.dbr", "Skill_E3FauxAttack", {});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* feint = LearnAs<Skill_E3FauxAttack>("Records/Skills/Feint.dbr");
    // The foe is 35 away from the hero, well beyond the 21 that an ordinary spell hit reaches
    // above.
    Character* foe = Foe(Vec3(5, 0, 40));
    ASSERT_TRUE(feint && foe);
    // Attached before the cast, because it can only record calls made after it is in place.
    auto* listener = RecordingControllerAI::AttachTo(*foe);
    ASSERT_NE(listener, nullptr);
    Cast(*feint, foe->GetObjectId(), foe->GetCoords().GetOrigin());
    StepFrames(1, 16);
    EXPECT_FLOAT_EQ(Taken(*foe), 0.0f) << "the record's damage is not gathered";
    const std::string heard = "UnderAttack(" + std::to_string(hero->GetObjectId()) + ")";
    // Searched for among all recorded calls, since the controller may have been told other things
    // as well.
    EXPECT_NE(std::find(listener->calls.begin(), listener->calls.end(), heard), listener->calls.end());
}

} // namespace
} // namespace GAME
