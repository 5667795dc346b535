/*
 * Plays a boss fight in a small test world and checks the boss's state, his invincibility and the
 * skills he starts as the fight moves on. SetUp registers the skill, controller and creature
 * records, and Begin then mounts the scene and spawns the boss and his conduit from them, so
 * records have to be in place before Begin. The tests push the fight along with the quest order,
 * ended animations, stepped frames and damage to the conduit. A boss can also start from saved
 * bytes, which shows where a loaded game resumes.
 */
#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/World/World.h"
#include "Game/Control/Bosses/ControllerMegalesios.h"
#include "Game/Control/Bosses/Megalesios.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/BossDoubles.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

constexpr const char* kMegalesiosFightMegalesiosRecord = "Records/Creatures/Megalesios.dbr";
constexpr const char* kMegalesiosFightConduitRecord = "Records/Creatures/Conduit.dbr";
constexpr const char* kMegalesiosFightBurstsSkill = "Records/Skills/Bursts.dbr";
constexpr const char* kMegalesiosFightStrikeSkill = "Records/Skills/Strike.dbr";

class MegalesiosTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        // Both skills use the double that notes the target of each start; SkillOf looks them up as
        // that type and would find nothing if the class differed.
        for (const char* skill : {kMegalesiosFightBurstsSkill, kMegalesiosFightStrikeSkill})
            records.Record(skill, {{"Class", StartNotingSkill::RecordClass()}, {"skillMaxLevel", 1}});
        controllerRecords.Controller("Records/Controllers/Monster/Megalesios.dbr", "ControllerMegalesios",
                                     {{"ViewDistance", 10.0f}});
        controllerRecords.Controller("Records/Controllers/Monster/Conduit.dbr", "ControllerMegalesiosConduit");
        // Each skill is named twice: with a level among his skills, where SkillOf finds it by its
        // record, and under the special attack key that gives it its part in the fight.
        records.Record(kMegalesiosFightMegalesiosRecord,
                       {Text("Class", "Megalesios"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                        Text("controller", "Records/Controllers/Monster/Megalesios.dbr"),
                        Text("skillName1", kMegalesiosFightBurstsSkill), Text("skillName2", kMegalesiosFightStrikeSkill), {"skillLevel1", 1},
                        {"skillLevel2", 1},
                        Text("specialAttack5SkillName", kMegalesiosFightBurstsSkill), Text("specialAttackSkillName", kMegalesiosFightStrikeSkill)});
        records.Record(kMegalesiosFightConduitRecord,
                       {Text("Class", "MegalesiosConduit"), {"characterLife", 50.0f},
                        {"unloadedBoundingBoxExtents", 0.5f},
                        Text("controller", "Records/Controllers/Monster/Conduit.dbr")});
    }

    // Megalesios (with `restored` as its level state, when given) and his
    // conduit 5 away, after their first frames.
    void Begin(const std::vector<uint8_t>* restored = nullptr)
    {
        Mount();
        if (restored != nullptr) {
            // The restored boss is built by hand because his state has to be read before he enters
            // the world, so that his first updates already go by the restored flags.
            boss = ObjectManager::Get()->CreateObjectFromFile<Megalesios>(kMegalesiosFightMegalesiosRecord);
            ASSERT_NE(boss, nullptr);
            BinaryReader reader(restored->data(), static_cast<uint32_t>(restored->size()));
            boss->RestoreState(reader);
            ASSERT_TRUE(world.AddEntity(boss, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
            Frame(1);
        } else {
            boss = DynamicCast<Megalesios>(Spawn(kMegalesiosFightMegalesiosRecord, Vec3(10, 0, 10)));
        }
        conduit = DynamicCast<MegalesiosConduit>(Spawn(kMegalesiosFightConduitRecord, Vec3(15, 0, 10)));
        ASSERT_TRUE(boss && conduit);
        boss->SetTeam(TeamManager::DefaultMonsterTeam());
        StepFrames(2, 50);
        ASSERT_NE(Controller(), nullptr);
    }

    ControllerMegalesios* Controller() const
    {
        return DynamicCast<ControllerMegalesios>(ControllerOf(*boss));
    }
    // Goes from the record path to the boss's skill id and from there to the object. The tests
    // assert the result before they use it.
    StartNotingSkill* SkillOf(const char* record) const
    {
        return ObjectManager::Get()->GetObject<StartNotingSkill>(boss->FindSkillId(record));
    }
    // The quest's order to use a skill, as the quest system hands it on.
    void QuestUseSkill() { Controller()->QuestCommandUseSkill(0, 0, 0, false); }

    // Begin sets both pointers and TearDown does not clear them, so after a restart of the scene
    // they are stale until the next Begin.
    Megalesios* boss = nullptr;
    MegalesiosConduit* conduit = nullptr;
};

// Invincible and waiting, then the bursts on himself, then strikes on the
// conduit from the update after it was found; its death leaves him
// vulnerable and idle.
TEST_F(MegalesiosTest, TheQuestStartsTheBurstsThenTheConduitIsStruckUntilItsDeathMakesHimVulnerable)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_EQ(StateOf(*boss), "Startup");
    EXPECT_TRUE(boss->IsInvincible());
    // The conduit stands on the player's side while Begin puts the boss on the monsters' side,
    // which makes it a target for him although it causes no anger.
    EXPECT_EQ(conduit->GetTeam(), TeamManager::DefaultPlayerTeam());
    EXPECT_FALSE(conduit->CausesAnger());
    StartNotingSkill* bursts = SkillOf(kMegalesiosFightBurstsSkill);
    StartNotingSkill* strike = SkillOf(kMegalesiosFightStrikeSkill);
    ASSERT_TRUE(bursts && strike);

    QuestUseSkill();
    // The order takes effect at once: state and flag change before a frame runs, while the skill
    // itself starts in the next update.
    EXPECT_EQ(StateOf(*boss), "LaunchBursts");
    EXPECT_TRUE(boss->AreBurstsLaunched());
    StepFrames(1, 50);
    EXPECT_EQ(bursts->starts, std::vector<uint32_t>{boss->GetObjectId()}) << "no enemy: on himself";

    EndAnimation(*boss);
    EXPECT_EQ(StateOf(*boss), "AttackConduit");
    StepFrames(1, 50);
    EXPECT_TRUE(strike->starts.empty()) << "the update that finds the conduit strikes nothing";
    StepFrames(2, 50);
    // Comparing the whole list also proves that the conduit was struck exactly once so far, not
    // once per frame.
    EXPECT_EQ(strike->starts, std::vector<uint32_t>{conduit->GetObjectId()});
    EXPECT_TRUE(boss->IsInvincible());

    // Taking all the life it has left kills the conduit; the frames after it give the boss time to
    // notice.
    conduit->SubtractLife(conduit->GetCurrentLife(), PlayStatsDamageType{}, true);
    StepFrames(3, 50);
    EXPECT_EQ(StateOf(*boss), "Idle");
    EXPECT_TRUE(boss->IsConduitDestroyed());
    EXPECT_FALSE(boss->IsInvincible());
}

// A burst skill that is not ready yet is tried again each update, so the
// boss does not stay invincible in "LaunchBursts".
TEST_F(MegalesiosTest, ABurstSkillNotReadyIsUsedOnceItIs)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    StartNotingSkill* bursts = SkillOf(kMegalesiosFightBurstsSkill);
    ASSERT_NE(bursts, nullptr);
    bursts->ReplaceCooldownTime(300.0f);
    bursts->SetAvailability(*boss, false, false);
    // Makes sure the skill really is unavailable, or the empty list of starts below would prove
    // nothing about waiting.
    ASSERT_NE(bursts->GetReason(), 0);
    QuestUseSkill();
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*boss), "LaunchBursts");
    EXPECT_TRUE(bursts->starts.empty());
    // With the step before, 13 steps of 50 make 650, well past the cooldown of 300. One start in
    // that time shows that the retries stop once the skill has been used.
    StepFrames(12, 50);
    EXPECT_EQ(bursts->starts.size(), 1u) << "used once the cooldown ran out";
    EndAnimation(*boss);
    EXPECT_EQ(StateOf(*boss), "AttackConduit");
}

// The level state keeps both flags after the monster's block; a restored
// boss resumes where they say, and a block cut short applies neither.
TEST_F(MegalesiosTest, TheLevelStateKeepsBothFlagsAndARestoredBossResumesByThem)
{
    struct Case
    {
        const char* name;
        bool bursts;
        bool conduitGone;
        bool cut;
        const char* state;
        bool invincible;
    };
    // After a restore with the bursts launched he is expected to be vulnerable in "AttackConduit",
    // whereas in the running fight he is still invincible in that state.
    const Case cases[] = {{"fresh", false, false, false, "Startup", true},
                          {"bursts launched", true, false, false, "AttackConduit", false},
                          {"conduit destroyed", true, true, false, "Idle", false},
                          {"cut short", true, true, true, "Startup", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass first tears down the scene before it, which for the first pass is the one
        // gtest set up. The last scene is left to gtest's own TearDown, so the calls stay paired.
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        Mount();
        auto* saved = ObjectManager::Get()->CreateObjectFromFile<Megalesios>(kMegalesiosFightMegalesiosRecord);
        ASSERT_NE(saved, nullptr);
        // The flags are set directly on a boss that never enters the world, so no fight has to be
        // played to get a state worth saving.
        saved->SetBurstsLaunched(c.bursts);
        saved->SetConduitDestroyed(c.conduitGone);
        BinaryWriter writer(64u);
        saved->SaveState(writer);
        std::vector<uint8_t> bytes = writer.GetBytes();
        ObjectManager::Get()->DestroyObjectEx(saved, __FILE__, __LINE__);
        if (c.cut) {
            // The flags come last, so dropping one byte damages them and not the monster's block.
            // Both are true in this case, so applying either one would show in the checks below.
            bytes.resize(bytes.size() - 1);
            BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
            // Begin keeps its reader to itself, so a separate boss reads the cut bytes here to let
            // the test see the reader turn invalid.
            auto* probe = ObjectManager::Get()->CreateObjectFromFile<Megalesios>(kMegalesiosFightMegalesiosRecord);
            ASSERT_NE(probe, nullptr);
            probe->RestoreState(reader);
            EXPECT_FALSE(reader.IsValid()) << "the load sees a damaged block";
            ObjectManager::Get()->DestroyObjectEx(probe, __FILE__, __LINE__);
        }
        ASSERT_NO_FATAL_FAILURE(Begin(&bytes));
        // For the cut case this is true && false, so the boss has to look like the fresh one.
        EXPECT_EQ(boss->AreBurstsLaunched(), c.bursts && !c.cut);
        EXPECT_EQ(boss->IsConduitDestroyed(), c.conduitGone && !c.cut);
        EXPECT_EQ(StateOf(*boss), c.state);
        EXPECT_EQ(boss->IsInvincible(), c.invincible);
    }
}

// A state the conduit's controller lacks is looked up as null, and an attempt to enter it leaves
// the current state alone.
TEST_F(MegalesiosTest, TheConduitKnowsOnlyItsFourStates)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    ControllerMonster* controller = ControllerOf(*conduit);
    ASSERT_NE(controller, nullptr);
    for (const char* name : {"Startup", "Idle", "Dying", "Dead"})
        EXPECT_NE(controller->GetState(name), nullptr) << name;
    for (const char* name : {"Pursue", "Attack", "Flee", "Return"})
        EXPECT_EQ(controller->GetState(name), nullptr) << name;
    const std::string before = StateOf(*conduit);
    Enter(*conduit, "Pursue", boss->GetObjectId());
    EXPECT_EQ(StateOf(*conduit), before);
}

} // namespace
} // namespace GAME
