#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Combat/CombatAttributeType.h"
#include "Game/Skills/Passives/Skill_PassiveDualWieldWeapon.h"
#include "Game/Skills/Passives/Skill_PassiveShield.h"
#include "Game/Skills/Skill_Mastery.h"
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
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    template <class T>
    T* Make(const std::string& path, const char* className, std::vector<Field> fields)
    {
        fields.insert(fields.begin(), Field{"Class", std::string(className)});
        records.Record(path, fields);
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill != nullptr)
            skill->SetManager(&owner);
        return skill;
    }

    ScriptedSkillManager owner;
};

TEST_F(PassiveSkillTest, AMasteryKnowsItsTreeByExactNameAndAnythingElseIsTheFirst)
{
    const struct
    {
        const char* value;
        uint32_t enumeration;
    } cases[] = {{"MasterySpirit", 0},  {"MasteryNature", 1},  {"MasteryStealth", 2}, {"MasteryHunting", 3},
                 {"MasteryStorm", 4},   {"MasteryEarth", 5},   {"MasteryDefense", 6}, {"MasteryWarfare", 7},
                 {"MasteryDreams", 8},  {"masterydreams", 0},  {"MasteryDreams ", 0}, {"", 0}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "Records/Skills/Mastery" + std::to_string(n++) + ".dbr";
        auto* mastery = Make<Skill_Mastery>(path, "Skill_Mastery",
                                            {{"MasteryEnumeration", std::string(c.value)}, {"skillMaxLevel", 5}});
        ASSERT_NE(mastery, nullptr) << c.value;
        EXPECT_EQ(mastery->GetEnumeration(), c.enumeration) << "\"" << c.value << "\"";
    }
}

TEST_F(PassiveSkillTest, AMasteryTakesNoAugmentsAndIsNotUnlearnedByLevel)
{
    auto* mastery = Make<Skill_Mastery>("Records/Skills/Mastery.dbr", "Skill_Mastery",
                                        {{"MasteryEnumeration", std::string("MasteryStorm")},
                                         {"skillMaxLevel", 5},
                                         {"skillUltimateLevel", 8}});
    ASSERT_NE(mastery, nullptr);
    mastery->SetSkillLevel(2);
    mastery->IncrementAugmentedSkillLevel(3);
    EXPECT_EQ(mastery->GetCurrentLevel(), 2u);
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
    records.Record("Records/Test/Wielder.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
    Mount();
    Character* wielder = PlaceCharacter("Records/Test/Wielder.dbr", Vec3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(wielder, nullptr);

    const struct
    {
        unsigned level;
        EquipManager_HandState hands;
        bool usable;
    } cases[] = {{1, EquipManager_HandStateDualWield, true},     {1, EquipManager_HandStateSingleHanded, false},
                 {1, EquipManager_HandStateUnarmed, false},      {1, EquipManager_HandStateBow, false},
                 {0, EquipManager_HandStateDualWield, false}};
    for (const auto& c : cases) {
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
    auto* shield = Make<Skill_PassiveShield>("Records/Skills/Guard.dbr", "Skill_PassiveShield",
                                             {{"skillMaxLevel", 2},
                                              {"damageAbsorption", std::vector<float>{20.0f, 40.0f}},
                                              {"damageAbsorptionPercent", std::vector<float>{0.0f, 50.0f}}});
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(100.0f, kPhysical), 100.0f) << "not learned";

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
    shield->ReceiveStateUpdate(SkillState(2, false), true);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(100.0f, kPhysical), 100.0f) << "disabled";
}

} // namespace
} // namespace GAME
