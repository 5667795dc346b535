/*
 * Builds passive skills from records written during the test and checks what they yield: mastery
 * numbers, dual-wield availability, damage absorption, radius strikes and defence shares. Make
 * writes and mounts a record, creates the object and hands it to a scripted manager, whose state
 * then steers the skill. The tests set a level or an enabled state first and ask for results
 * afterwards. The fixture keeps its world the current one for the length of a test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Passives/Skill_MeleeModifier.h"
#include "Game/Skills/Passives/Skill_PassiveDualWieldWeapon.h"
#include "Game/Skills/Passives/Skill_PassiveShield.h"
#include "Game/Skills/Skill_Mastery.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_Passive.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

const CombatAttributeType kPhysical = static_cast<CombatAttributeType>(2);

class PassiveSkillTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
    }
    void TearDown() override
    {
        // The current-world pointer is cleared before the base fixture tears down, so nothing can
        // reach the world through it during the teardown.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // The record must be written and mounted before the object is created from its path. A null
    // result is handed back unchanged, so callers assert on it before use.
    template <class T>
    T* Make(const std::string& path, const char* className, std::vector<Field> fields)
    {
        fields.insert(fields.begin(), Field{"Class", std::string(className)});
        records.Record(path, fields);
        Mount();
        // Tests may call this several times; the engine is made only while rules is still null.
        if (rules == nullptr)
            MakeGameEngine();
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill != nullptr)
            skill->SetManager(&owner);
        return skill;
    }

    // Make sets this as the manager of the skills it creates. It is a fixture member, so it
    // outlives the test body that uses them.
    ScriptedSkillManager owner;
};

// Services that note the target results sent.
class ResultLog : public SkillServicesLog
{
public:
    // Keeps the target list alone and drops the other arguments. An empty list is still noted, so
    // the size of results counts the calls.
    void SendTargetResult(const Skill*, const std::vector<uint32_t>& targets, const WorldCoords&, unsigned,
                          uint32_t, bool) override
    {
        results.push_back(targets);
    }
    std::vector<std::vector<uint32_t>> results;
};

TEST_F(PassiveSkillTest, AMasteryKnowsItsTreeByExactNameAndAnythingElseIsTheFirst)
{
    // The match is exact: a lower-case spelling or a trailing space gives 0. MasterySpirit has
    // that number too, so a result of 0 does not tell a match from a miss.
    const struct
    {
        const char* value;
        uint32_t enumeration;
    } cases[] = {{"MasterySpirit", 0},  {"MasteryNature", 1},  {"MasteryStealth", 2}, {"MasteryHunting", 3},
                 {"MasteryStorm", 4},   {"MasteryEarth", 5},   {"MasteryDefense", 6}, {"MasteryWarfare", 7},
                 {"MasteryDreams", 8},  {"masterydreams", 0},  {"MasteryDreams ", 0}, {"", 0}};
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives the twelve cases separate records, Mastery0.dbr to Mastery11.dbr.
        const std::string path = "Records/Skills/Mastery" + std::to_string(n++) + ".dbr";
        auto* mastery = Make<Skill_Mastery>(path, "Skill_Mastery",
                                            {{"MasteryEnumeration", std::string(c.value)}, {"skillMaxLevel", 5}});
        ASSERT_NE(mastery, nullptr) << c.value;
        EXPECT_EQ(mastery->GetEnumeration(), c.enumeration) << "\"" << c.value << "\"";
    }
}

TEST_F(PassiveSkillTest, AMasteryTakesNoAugmentsAndIsNotUnlearnedByLevel)
{
    // The limits leave room for the augment, since 2 + 3 = 5 is within both 5 and 8. A level that
    // stays at 2 therefore shows a refused augment and not a cap.
    auto* mastery = Make<Skill_Mastery>("Records/Skills/Mastery.dbr", "Skill_Mastery",
                                        {{"MasteryEnumeration", std::string("MasteryStorm")},
                                         {"skillMaxLevel", 5},
                                         {"skillUltimateLevel", 8}});
    ASSERT_NE(mastery, nullptr);
    mastery->SetSkillLevel(2);
    mastery->IncrementAugmentedSkillLevel(3);
    EXPECT_EQ(mastery->GetCurrentLevel(), 2u);
    // The refusal shows twice: in the false result and in the learned level, which is still 2.
    EXPECT_FALSE(mastery->DecrementSkillLevel());
    EXPECT_EQ(mastery->GetSkillLevel(), 2);
}

TEST_F(PassiveSkillTest, TheDualWieldPassiveCountsOnlyWithAWeaponInEachHandAndALevel)
{
    auto* twin = Make<Skill_PassiveDualWieldWeapon>("Records/Skills/Twin.dbr", "Skill_PassiveDualWieldWeapon",
                                                   {{"skillMaxLevel", 3}});
    ASSERT_NE(twin, nullptr);
    CombatCharacter* nobody = nullptr;
    (void)nobody;
    // Make has already mounted the skill's record, so this later one needs a Mount of its own
    // before the character can be placed.
    records.Record("Records/Test/Wielder.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
    Mount();
    Character* wielder = PlaceCharacter("Records/Test/Wielder.dbr", Vec3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(wielder, nullptr);

    // The last row has the right hands but level 0, which shows that the hand state alone is not
    // enough.
    const struct
    {
        unsigned level;
        EquipManager_HandState hands;
        bool usable;
    } cases[] = {{1, EquipManager_HandStateDualWield, true},     {1, EquipManager_HandStateSingleHanded, false},
                 {1, EquipManager_HandStateUnarmed, false},      {1, EquipManager_HandStateBow, false},
                 {0, EquipManager_HandStateDualWield, false}};
    for (const auto& c : cases) {
        // Level and hands are both set before SetAvailability is asked. The reason is read after
        // it, and the unlearned case gives the same configuration reason as wrong hands.
        twin->SetSkillLevel(c.level);
        owner.hands = c.hands;
        EXPECT_EQ(twin->SetAvailability(*wielder, false, false), c.usable) << c.level << "/" << c.hands;
        EXPECT_EQ(twin->GetReason(), c.usable ? Skill_UseQueryUsable : Skill_UseQueryConfiguration);
    }
}

// Its absorption is read from the record at the skill's level, never left
// undefined.
TEST_F(PassiveSkillTest, APassiveShieldCutsHitsByItsRecordAtItsLevelWhileEnabled)
{
    // The lists are indexed by level: level 1 absorbs 20 flat and no percentage, level 2 absorbs
    // 40 flat and 50 percent.
    auto* shield = Make<Skill_PassiveShield>("Records/Skills/Guard.dbr", "Skill_PassiveShield",
                                             {{"skillMaxLevel", 2},
                                              {"damageAbsorption", std::vector<float>{20.0f, 40.0f}},
                                              {"damageAbsorptionPercent", std::vector<float>{0.0f, 50.0f}}});
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(100.0f, kPhysical), 100.0f) << "not learned";

    // The percentage is taken from the full hit, not from what the flat part leaves: at level 2,
    // 100 loses 50 and then 40, leaving 10, where the other order would leave 30. A hit smaller
    // than the absorption ends at 0, as with 15 against 20, and does not turn negative.
    const struct
    {
        unsigned level;
        float hit;
        float through;
    } cases[] = {{1, 100.0f, 80.0f}, {1, 15.0f, 0.0f}, {2, 100.0f, 10.0f}, {2, 60.0f, 0.0f}};
    for (const auto& c : cases) {
        shield->ReceiveStateUpdate(SkillState(static_cast<int32_t>(c.level), true), true);
        EXPECT_FLOAT_EQ(shield->ModifyDamage(c.hit, kPhysical), c.through) << "level " << c.level;
    }
    // The level stays at 2, so the full 100 coming through is due to the enabled flag alone.
    shield->ReceiveStateUpdate(SkillState(2, false), true);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(100.0f, kPhysical), 100.0f) << "disabled";
}

TEST_F(PassiveSkillTest, TheMeleeRadiusModifierStrikesEveryFoeWithinThreeOfTheUser)
{
    class Owner : public ScriptedSkillManager
    {
    public:
        // Gives out the log only while controlling is set, which lets the end of the test take the
        // services away from the same skill.
        SkillServicesBase* GetSkillServices() override { return controlling ? &log : nullptr; }
        ResultLog log;
    } radiusOwner;
    radiusOwner.controlling = true;
    auto* sweep = Make<Skill_MeleeModifierRadius>("Records/Skills/Sweep.dbr", "Skill_MeleeModifierRadius",
                                                  {{"skillMaxLevel", 1}});
    ASSERT_NE(sweep, nullptr);
    // Make gave the skill to the fixture's owner; it has to move to radiusOwner for its results to
    // reach the log.
    sweep->SetManager(&radiusOwner);
    sweep->SetSkillLevel(1);
    sweep->ReceiveStateUpdate(SkillState(1, true), true);

    struct Spot
    {
        const char* name;
        Vec3 where;
        bool foe;
        bool struck;
    };
    // Distances count from the hero at (5, 0, 5): the struck foes stand 1, 2 and 2 away, one of
    // them behind. The ally at 1 is spared for its team, the last foe for its distance of 20.
    const Spot spots[] = {{"Hero", Vec3(5, 0, 5), false, false},  {"Attacked", Vec3(6, 0, 5), true, true},
                          {"Beside", Vec3(5, 0, 7), true, true},  {"Behind", Vec3(3, 0, 5), true, true},
                          {"Ally", Vec3(5, 0, 6), false, false},  {"Away", Vec3(25, 0, 5), true, false}};
    std::vector<Character*> placed;
    for (const Spot& spot : spots) {
        const std::string path = std::string("Records/Test/") + spot.name + ".dbr";
        records.Record(path, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        Mount();
        Character* c = PlaceCharacter(path, spot.where);
        ASSERT_NE(c, nullptr) << spot.name;
        c->SetTeam(spot.foe ? TeamManager::DefaultMonsterTeam() : TeamManager::DefaultPlayerTeam());
        placed.push_back(c);
    }
    Frame(1);
    Character& hero = *placed[0];
    sweep->ActivateModifierAttack(hero, placed[1]->GetObjectId(), placed[1]->GetCoords().GetOrigin());
    // This has to be fatal, because the next line reads the first entry.
    ASSERT_EQ(radiusOwner.log.results.size(), 1u);
    std::vector<uint32_t> got = radiusOwner.log.results[0];
    // Both lists are sorted so that the order in which the search finds its targets does not
    // matter.
    std::sort(got.begin(), got.end());
    std::vector<uint32_t> want;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (spots[i].struck)
            want.push_back(placed[i]->GetObjectId());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    // GetSkillServices now returns null, so the call must cope without services and the count
    // stays at the one earlier result.
    radiusOwner.controlling = false;
    sweep->ActivateModifierAttack(hero, 0, WorldVec3());
    EXPECT_EQ(radiusOwner.log.results.size(), 1u) << "only where the user is controlled";
}

// A passive adds its modifiers' share of each family while both are enabled.
TEST_F(PassiveSkillTest, APassiveCountsItsEnabledModifiersShare)
{
    auto* hide = Make<Skill_Passive>("Records/Skills/ThickHide.dbr", "Skill_Passive",
                                     {{"skillMaxLevel", 2}, {"defensiveTrap", std::vector<float>{10.0f, 20.0f}}});
    auto* plus = Make<Skill_Modifier>("Records/Skills/ThickerHide.dbr", "Skill_Modifier",
                                      {{"skillMaxLevel", 2}, {"defensiveTrap", std::vector<float>{5.0f, 7.0f}}});
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(plus, nullptr);
    // The passive knows its modifier by object id, and the link is made once for the whole table.
    hide->AddModifier(plus->GetObjectId());
    // At level 1 the shares are 10 + 5 = 15, at level 2 they are 20 + 7 = 27. A modifier that is
    // disabled or at level 0 adds nothing and leaves 10; a disabled passive gives 0 even with its
    // modifier enabled.
    const struct
    {
        int passiveLevel;
        bool passiveEnabled;
        int modifierLevel;
        bool modifierEnabled;
        float total;
    } cases[] = {{1, true, 1, true, 15.0f}, {2, true, 2, true, 27.0f}, {1, true, 1, false, 10.0f},
                 {1, true, 0, true, 10.0f}, {1, false, 1, true, 0.0f}};
    for (const auto& c : cases) {
        hide->ReceiveStateUpdate(SkillState(c.passiveLevel, c.passiveEnabled), true);
        plus->ReceiveStateUpdate(SkillState(c.modifierLevel, c.modifierEnabled), true);
        // A fresh accumulator per case keeps one case's total out of the next.
        CombatAttributeAccumulator defense;
        hide->CollectPassiveDefenseAttributes(defense);
        EXPECT_FLOAT_EQ(defense.GetTotalDefenseType(CombatAttributeType_Trap), c.total)
            << c.passiveLevel << c.passiveEnabled << " / " << c.modifierLevel << c.modifierEnabled;
    }
}

} // namespace
} // namespace GAME
