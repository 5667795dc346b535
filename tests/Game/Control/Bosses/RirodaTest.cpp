/*
 * Checks a boss who borrows the skills of gods from statues, and the final form whose death opens
 * the way out. SetUp registers him with skills of his own and god-prefixed ones, and Begin spawns
 * him and fetches his controller, which holds the current god, the two countdowns and the special
 * attacks. The tests run the cycle with stepped frames or cut it short by striking, killing or
 * removing statues. The final form is tested without Begin, through its death call and what that
 * leaves in the world and in the activity manager.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Control/Bosses/ControllerRiroda.h"
#include "Game/Control/Bosses/EndGameActivity.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/Riroda.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/BossDoubles.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kRirodaFightRirodaRecord = "Records/Creatures/Riroda.dbr";
constexpr const char* kRirodaFightRiroda2Record = "Records/Creatures/Riroda2.dbr";
constexpr const char* kRirodaFightStatueRecord = "Records/Creatures/DemeterStatue.dbr";
constexpr const char* kRirodaFightZeusStatueRecord = "Records/Creatures/ZeusStatue.dbr";
constexpr const char* kRirodaFightThunder = "Records/Skills/Thunder.dbr";
constexpr const char* kRirodaFightHarvest = "Records/Skills/Harvest.dbr";
constexpr const char* kRirodaFightZeusTransfer = "Records/Skills/ZeusTransfer.dbr";
constexpr const char* kRirodaFightDemeterTransfer = "Records/Skills/DemeterTransfer.dbr";
constexpr const char* kRirodaFightGodGlow = "Records/Effects/GodGlow.dbr";
constexpr const char* kRirodaFightVortex = "Records/Effects/Vortex.dbr";
constexpr const char* kRirodaFightBurstSound = "Records/Sounds/StatueBurst.dbr";

class RirodaTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        for (const char* skill : {kRirodaFightThunder, kRirodaFightHarvest, kRirodaFightZeusTransfer, kRirodaFightDemeterTransfer})
            records.Record(skill, {{"Class", StartNotingSkill::RecordClass()}, {"skillMaxLevel", 1}});
        records.Record(kRirodaFightGodGlow, {Text("Class", "CharFxPak")});
        records.Record(kRirodaFightVortex, {Text("Class", "EffectEntity")});
        records.Record(kRirodaFightBurstSound, {Text("Class", "RecordingSoundPak")});
        // Minimum and maximum are equal, so a random draw between them gives a fixed 1000 without
        // and 2000 with god skills, and the tests can reckon with these times.
        controllerRecords.Controller("Records/Controllers/Monster/Riroda.dbr", "ControllerRiroda",
                                     {{"ViewDistance", 30.0f},
                                      {"MinTimeWithoutGodSkills", 1000},
                                      {"MaxTimeWithoutGodSkills", 1000},
                                      {"MinTimeWithGodSkills", 2000},
                                      {"MaxTimeWithGodSkills", 2000}});
        // The god-prefixed keys are uneven on purpose: demeter fills the first and third attack
        // and leaves the others out, and apollo names a skill with no record. The timeout of 1.5
        // and the chance of 40.9 show how the values are converted on loading.
        records.Record(kRirodaFightRirodaRecord,
                       {Text("Class", "Riroda"), {"characterLife", 500.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                        Text("controller", "Records/Controllers/Monster/Riroda.dbr"), Text("skillName1", kRirodaFightThunder),
                        Text("skillName2", kRirodaFightHarvest), Text("skillName3", kRirodaFightZeusTransfer),
                        Text("skillName4", kRirodaFightDemeterTransfer), {"skillLevel1", 1}, {"skillLevel2", 1},
                        {"skillLevel3", 1}, {"skillLevel4", 1}, Text("specialAttackSkillName", kRirodaFightThunder),
                        Text("zeusSpecialAttackSkillName", kRirodaFightThunder), Text("demeterSpecialAttackSkillName", kRirodaFightHarvest),
                        {"demeterSpecialAttackTimeout", 1.5f}, {"demeterSpecialAttackChance", 40.9f},
                        Text("demeterSpecialAttackRange", "LongRange"),
                        Text("demeterSpecialAttack3SkillName", kRirodaFightThunder),
                        Text("apolloSpecialAttackSkillName", "Records/Skills/Missing.dbr"),
                        Text("ZeusTransferSkillName", kRirodaFightZeusTransfer),
                        Text("DemeterTransferSkillName", kRirodaFightDemeterTransfer),
                        Text("demeterSkillEffect", kRirodaFightGodGlow), Text("deathVortex", kRirodaFightVortex)});
        // The two statues differ in nothing but their path and god, so a different outcome between
        // them must come from the god.
        for (const auto& [record, god] : {std::pair{kRirodaFightStatueRecord, "demeter"}, std::pair{kRirodaFightZeusStatueRecord, "zeus"}})
            records.Record(record, {Text("Class", "RirodaStatue"), {"characterLife", 50.0f},
                                    {"unloadedBoundingBoxExtents", 0.5f}, Text("skillGodName", god),
                                    Text("frameBurstEffect", kRirodaFightGodGlow), Text("burstSound", kRirodaFightBurstSound),
                                    Text("controller", "Records/Controllers/Monster/Statue.dbr")});
        controllerRecords.Controller("Records/Controllers/Monster/Statue.dbr", "ControllerMonster");
        // The list of played sounds is shared by all the pak objects and outlives a test, so
        // sounds from an earlier test would break the exact comparisons below.
        RecordingSoundPak::Played().clear();
    }

    void Begin()
    {
        Mount();
        riroda = DynamicCast<Riroda>(Spawn(kRirodaFightRirodaRecord, Vec3(10, 0, 10)));
        ASSERT_NE(riroda, nullptr);
        riroda->SetTeam(TeamManager::DefaultMonsterTeam());
        StepFrames(1, 50);
        controller = DynamicCast<ControllerRiroda>(ControllerOf(*riroda));
        ASSERT_NE(controller, nullptr);
    }
    // Spawns a statue and steps one frame so that it has had an update before a test uses it. The
    // result is null if the record gives another class, and the tests assert on it.
    RirodaStatue* Statue(const char* record, const Vec3& at)
    {
        auto* statue = DynamicCast<RirodaStatue>(Spawn(record, at));
        StepFrames(1, 50);
        return statue;
    }
    uint32_t SkillId(const char* record) const { return riroda->FindSkillId(record); }

    // Begin sets both; in the test of the final form, which does not call it, they stay null.
    Riroda* riroda = nullptr;
    ControllerRiroda* controller = nullptr;
};

// The god entries and transfer skills come from the god-prefixed keys; a
// skill he lacks leaves its entry empty. Taking a god's skills swaps all
// five special attacks, giving back restores his own.
TEST_F(RirodaTest, GodEntriesLoadByPrefixAndSwapAllFiveSpecialAttacks)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    // The first index is the god, with zeus as 0 and demeter as 1, and the second is the slot
    // counted from 0. Slot 2 therefore comes from the key with "SpecialAttack3".
    const SpecialAttackSkill& harvest = controller->GetGodSpecialAttack(1, 0);
    EXPECT_EQ(harvest.skillId, SkillId(kRirodaFightHarvest));
    // The timeout is scaled by 1000, so 1.5 becomes 1500, and the chance loses its fraction: 40.9
    // gives 40, not 41.
    EXPECT_EQ(harvest.timeout, 1500);
    EXPECT_EQ(harvest.chance, 40);
    EXPECT_EQ(harvest.range, SkillUseRange_Long);
    EXPECT_EQ(controller->GetGodSpecialAttack(1, 2).skillId, SkillId(kRirodaFightThunder));
    EXPECT_EQ(controller->GetGodSpecialAttack(3, 0).skillId, 0u) << "a skill he lacks";
    EXPECT_EQ(controller->GetTransferSkill(0), SkillId(kRirodaFightZeusTransfer));
    EXPECT_EQ(controller->GetTransferSkill(1), SkillId(kRirodaFightDemeterTransfer));
    EXPECT_EQ(controller->GetTransferSkill(2), 0u);
    EXPECT_EQ(controller->GetCurrentGod(), ControllerRiroda::kNoGod);

    controller->TakeGodSkills(1);
    EXPECT_EQ(controller->GetCurrentGod(), 1);
    // Slots the god does not fill must be empty while his skills are lent, so the swap replaces
    // the whole set and does not merge the two.
    const uint32_t expected[] = {SkillId(kRirodaFightHarvest), 0, SkillId(kRirodaFightThunder), 0, 0};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(controller->GetSpecialAttackSkillId(slot), expected[slot]) << slot;
    controller->GiveBackGodSkills();
    EXPECT_EQ(controller->GetSpecialAttackSkillId(0), SkillId(kRirodaFightThunder)) << "his own again";
    // The god had put a skill into this slot and his own record names none for it, so giving back
    // has to empty it again.
    EXPECT_EQ(controller->GetSpecialAttackSkillId(2), 0u);
}

// Nothing runs without an enemy. With one, the without-god time runs out,
// the statue is pursued with the transfer skill of its own god, its strike
// lends him its god (effect, flash and sound), and the with-god time
// running out gives everything back and switches the effect off.
TEST_F(RirodaTest, TheGodSkillCycleRunsWithAnEnemyThroughTheStruckStatue)
{
    ScopedRand15Seed seed(7);
    ASSERT_NO_FATAL_FAILURE(Begin());
    RirodaStatue* statue = Statue(kRirodaFightStatueRecord, Vec3(16, 0, 10));
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->GetTeam(), Team(1, 0));
    EXPECT_FALSE(statue->CausesAnger());
    const int without = controller->GetTimeWithoutGodSkills();
    // These 30 steps of 100 make 3000, three times the wait of 1000, so a countdown running
    // without an enemy could not go unnoticed.
    StepFrames(30, 100);
    EXPECT_EQ(controller->GetTimeWithoutGodSkills(), without) << "no enemy, no countdown";

    Character* hero = SpawnHero(Vec3(13, 0, 13));
    ASSERT_NE(hero, nullptr);
    // The anger makes the hero his enemy, which is what sets the countdown going.
    controller->GetAngerManager().AddAnger(hero->GetObjectId(), 100.0f, false);
    // Both states are accepted because he may already have come close enough to attack. The number
    // caps the steps, and the assertion after it reports a run that never got there.
    StepUntil([&] { return StateOf(*riroda) == "PursueStatue" || StateOf(*riroda) == "AttackStatue"; }, 60);
    ASSERT_TRUE(StateOf(*riroda) == "PursueStatue" || StateOf(*riroda) == "AttackStatue") << StateOf(*riroda);
    EXPECT_EQ(controller->GetCurrentEnemy(), statue->GetObjectId());
    // This statue is the first and only one, at place 0 of the list, while its god is 1. Picking
    // the transfer skill by place would give that of zeus, god 0.
    EXPECT_EQ(controller->GetCurrentSkillID(), SkillId(kRirodaFightDemeterTransfer))
        << "the statue's god's transfer, not the one at its place in the list";
    // The hero's anger of 100 must not draw him away, so the statue has to rank above it while he
    // is after it.
    EXPECT_EQ(controller->GetMostHatedEnemy(), statue->GetObjectId());

    // The blow is delivered by a direct call with his id as the attacker, so the test need not
    // wait for the skill to land.
    statue->UnderAttack(riroda->GetObjectId());
    EXPECT_EQ(controller->GetCurrentGod(), 1);
    EXPECT_EQ(controller->GetSpecialAttackSkillId(0), SkillId(kRirodaFightHarvest));
    EXPECT_TRUE(riroda->IsSkillEffectOn(1));
    EXPECT_TRUE(statue->GetFrameBurst().IsStarted());
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kRirodaFightBurstSound});

    // A hero's blow lends nothing.
    statue->UnderAttack(hero->GetObjectId());
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u);

    StepUntil([&] { return controller->GetCurrentGod() == ControllerRiroda::kNoGod; }, 100);
    EXPECT_EQ(controller->GetCurrentGod(), ControllerRiroda::kNoGod);
    EXPECT_EQ(controller->GetSpecialAttackSkillId(0), SkillId(kRirodaFightThunder));
    // The effect is switched off by a command and not in the same moment as the god is given back,
    // so one more frame has to pass before the check.
    StepFrames(1, 50);
    EXPECT_FALSE(riroda->IsSkillEffectOn(1)) << "switched off by the command on every machine";
    EXPECT_GE(controller->GetTimeWithoutGodSkills(), 0) << "the next wait has begun";
}

// With one statue the re-draws run out and it is chosen again; with two, a
// choice never repeats the last one while the re-draws last.
TEST_F(RirodaTest, TheStatueChoiceAvoidsTheLastPickOnlyWhileItCan)
{
    // The fixed seed makes the random draws the same in each run, so the twenty choices below
    // cannot fail by chance.
    ScopedRand15Seed seed(3);
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_FALSE(controller->ChooseStatue()) << "no statue";
    RirodaStatue* first = Statue(kRirodaFightStatueRecord, Vec3(16, 0, 10));
    ASSERT_NE(first, nullptr);
    // The second round is the one that matters: the last pick is already 0 and there is no other
    // statue, so the choice has to settle for a repeat instead of failing.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(controller->ChooseStatue());
        EXPECT_EQ(controller->GetLastStatuePick(), 0);
    }
    ASSERT_NE(Statue(kRirodaFightZeusStatueRecord, Vec3(16, 0, 14)), nullptr);
    // Starts from the 0 that the loop above left. With two statues and no repeats, the picks must
    // alternate from here on.
    int last = controller->GetLastStatuePick();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(controller->ChooseStatue());
        EXPECT_NE(controller->GetLastStatuePick(), last) << i;
        last = controller->GetLastStatuePick();
    }
}

// Only the current god's statue ends the god phase when it falls.
TEST_F(RirodaTest, ADestroyedStatueEndsOnlyItsOwnGodsPhase)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    RirodaStatue* demeter = Statue(kRirodaFightStatueRecord, Vec3(16, 0, 10));
    RirodaStatue* zeus = Statue(kRirodaFightZeusStatueRecord, Vec3(16, 0, 14));
    ASSERT_TRUE(demeter && zeus);
    demeter->UnderAttack(riroda->GetObjectId());
    ASSERT_EQ(controller->GetCurrentGod(), 1);
    // The other god's statue falls first, so that one run shows both outcomes. The two waits
    // together take 6 steps of 50, or 300, far less than the 2000 of the god phase, so its
    // countdown cannot be what ends it.
    zeus->SubtractLife(zeus->GetCurrentLife(), PlayStatsDamageType{}, true);
    StepFrames(3, 50);
    EXPECT_EQ(controller->GetCurrentGod(), 1) << "another god's statue";
    demeter->SubtractLife(demeter->GetCurrentLife(), PlayStatsDamageType{}, true);
    StepFrames(3, 50);
    EXPECT_EQ(controller->GetCurrentGod(), ControllerRiroda::kNoGod);
    EXPECT_EQ(controller->GetSpecialAttackSkillId(0), SkillId(kRirodaFightThunder));
}

// A statue gone before the pursuit begins leaves nothing to run to: the
// hatred of it is forgotten and he idles.
TEST_F(RirodaTest, PursuingAStatueThatIsGoneIdles)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    RirodaStatue* statue = Statue(kRirodaFightStatueRecord, Vec3(16, 0, 10));
    ASSERT_NE(statue, nullptr);
    // The id is kept because the pointer is no longer valid once the statue is destroyed, while
    // the controller still refers to it by id.
    const uint32_t gone = statue->GetObjectId();
    // Sets the hatred first, so that the last check shows it was forgotten and not that it was
    // never there.
    controller->SetMostHatedEnemy(gone);
    world.RemoveEntity(statue);
    ObjectManager::Get()->DestroyObjectEx(statue, __FILE__, __LINE__);
    Enter(*riroda, "PursueStatue", gone, 0, SkillId(kRirodaFightDemeterTransfer));
    EXPECT_EQ(StateOf(*riroda), "Idle");
    EXPECT_NE(controller->GetMostHatedEnemy(), gone);
}

// The final form's death leaves its vortex, unlocks the portal out of the
// arena (no other teleport) and installs the end-game wait of the timer
// record, 4000 ms without it.
TEST_F(RirodaTest, TheFinalFormsDeathOpensThePortalAndStartsTheEndGameWait)
{
    for (const bool timerRecord : {false, true}) {
        SCOPED_TRACE(timerRecord ? "timer record" : "no timer record");
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        // The manager is shared by the whole program, so an activity left over from before would
        // spoil the count of one pending below.
        ActivityManager::Get().Clear();
        // The second pass alone has the record, and its 2500 differs from the default of 4000, so
        // the check can tell which of the two was used.
        if (timerRecord)
            records.Record(EndGameActivity::kDelayRecord, {Text("Class", "Record"), {"time", 2500}});
        records.Record(Riroda2::kPortalRecord, {Text("Class", "FixedItemTeleport")});
        records.Record("Records/Objects/OtherPortal.dbr", {Text("Class", "FixedItemTeleport")});
        records.Record(kRirodaFightRiroda2Record, {Text("Class", "Riroda2"), {"characterLife", 50.0f},
                                        {"unloadedBoundingBoxExtents", 0.5f}, Text("deathVortex", kRirodaFightVortex)});
        Mount();
        std::vector<FixedItemTeleport*> portals;
        // The order matters: the checks below expect the other portal at index 0 and the one to be
        // opened at index 1.
        for (const char* record : {"Records/Objects/OtherPortal.dbr", Riroda2::kPortalRecord}) {
            auto* portal = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>(record);
            ASSERT_NE(portal, nullptr);
            // Both portals stand at the same spot and share a class, so neither distance nor type
            // can explain why just one of them opens.
            ASSERT_TRUE(world.AddEntity(portal, WorldCoords(region, Coords::FromOrigin(Vec3(3, 0, 3))), true));
            portal->SetLock(true);
            portals.push_back(portal);
        }
        auto* last = DynamicCast<Riroda2>(Spawn(kRirodaFightRiroda2Record, Vec3(10, 0, 10)));
        ASSERT_NE(last, nullptr);
        // Nothing is stepped after this call, so vortex, portal and wait must all be in place by
        // the time it returns.
        last->ImDying();
        EXPECT_TRUE(portals[0]->IsLocked());
        EXPECT_FALSE(portals[1]->IsLocked());
        const auto& pending = ActivityManager::Get().GetPendingActivities();
        ASSERT_EQ(pending.size(), 1u);
        const auto* wait = dynamic_cast<const EndGameActivity*>(pending[0]);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->GetDialogDelayMs(), timerRecord ? 2500 : 4000);
        int vortices = 0;
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        // Goes by the record name and by being in the world, so other effects, or one that is
        // loaded but not placed, do not count.
        for (const Object* object : objects)
            if (const auto* effect = DynamicCast<EffectEntity>(object); effect != nullptr && effect->IsInWorld())
                vortices += std::string(effect->GetObjectName()) == kRirodaFightVortex ? 1 : 0;
        EXPECT_EQ(vortices, 1);
        // Removes the wait again, so that it does not run on into a later test.
        ActivityManager::Get().Clear();
    }
}

} // namespace
} // namespace GAME
