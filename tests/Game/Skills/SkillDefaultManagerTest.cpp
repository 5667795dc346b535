/*
 * Checks how a skill behaves when no character's manager holds it, and that a character's death
 * reaches its on-death skills. SetUp writes the records, mounts them and makes the game engine,
 * whose neutral manager then answers for a skill made straight from its record. The last test
 * instead gives skills to the managers of two characters and calls ImDead on both. It reads the
 * outcome from a static list that the on-death class shares among its instances.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivatedWeapon.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Game/Skills/SkillOnDeath.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {

// An on-death skill that counts its calls.
class CountedOnDeathSkill : public SkillOnDeath
{
    GAME_DECLARE_CLASS(CountedOnDeathSkill)

public:
    void ActivateOnDeathNow(Character& owner) override { owners.push_back(owner.GetObjectId()); }
    // Static because an item skill fires from a copy that the manager makes, which the test holds
    // no pointer to. One list also keeps the order across characters.
    static std::vector<uint32_t> owners;
};

std::vector<uint32_t> CountedOnDeathSkill::owners;

GAME_REGISTER_CLASS(CountedOnDeathSkill, SkillOnDeath)

// The weapon attack base as a record can make it.
class PlainWeaponSkill : public SkillActivatedWeapon
{
    GAME_DECLARE_CLASS(PlainWeaponSkill)
};

GAME_REGISTER_CLASS(PlainWeaponSkill, SkillActivatedWeapon)

namespace {

class SkillDefaultManagerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Body.dbr", {{"Class", std::string("Character")}, {"characterLife", 10.0f}});
        records.Record("Records/Skills/Free.dbr", {{"Class", std::string("Skill")}, {"skillMaxLevel", 1}});
        records.Record("Records/Skills/Costly.dbr", {{"Class", std::string("Skill")},
                                                     {"skillManaCost", std::vector<float>{5.0f}},
                                                     {"skillMaxLevel", 1}});
        records.Record("Records/Skills/Swing.dbr",
                       {{"Class", std::string("PlainWeaponSkill")}, {"skillMaxLevel", 1}});
        records.Record("Records/Skills/LastWords.dbr",
                       {{"Class", std::string("CountedOnDeathSkill")}, {"skillMaxLevel", 1}});
        Mount();
        MakeGameEngine();
        // The list outlives a test, so ids left by an earlier one would spoil the comparison.
        CountedOnDeathSkill::owners.clear();
    }
    template <class T>
    T* Make(const char* path)
    {
        return ObjectManager::Get()->CreateObjectFromFile<T>(path);
    }
};

// The neutral manager has no mana: only a free skill is affordable.
TEST_F(SkillDefaultManagerTest, ASkillWithoutAManagerAffordsOnlyAFreeCost)
{
    const struct
    {
        const char* record;
        bool affordable;
    } cases[] = {{"Records/Skills/Free.dbr", true}, {"Records/Skills/Costly.dbr", false}};
    for (const auto& c : cases) {
        Skill* skill = Make<Skill>(c.record);
        ASSERT_NE(skill, nullptr);
        skill->SetSkillLevel(1);
        EXPECT_FALSE(skill->HasManager());
        EXPECT_FLOAT_EQ(skill->GetManager()->GetCurrentMana(), 0.0f);
        // The free record writes no skillManaCost and passes with 0 mana; the costly one asks 5
        // and fails.
        EXPECT_EQ(skill->IsManaAvailable(), c.affordable) << c.record;
    }
}

// The neutral manager answers the Maximum range but no ranged weapon: the
// weapon skill stays a melee one.
TEST_F(SkillDefaultManagerTest, AWeaponSkillWithoutAManagerStaysMelee)
{
    Character* body = MakeCharacter("Records/Test/Body.dbr");
    auto* swing = Make<PlainWeaponSkill>("Records/Skills/Swing.dbr");
    ASSERT_TRUE(body && swing);
    swing->SetSkillLevel(1);
    // The body is handed in just as the character being updated. The skill was not added to its
    // manager, so the neutral one still answers.
    swing->Update(*body, 16);
    EXPECT_EQ(swing->GetRangeProfile(), Skill_RangeProfileMelee);
    EXPECT_TRUE(swing->NeedsAttackSlot());
}

// Dying fires the on-death skills of the tree and those an item grants.
TEST_F(SkillDefaultManagerTest, DyingFiresTreeAndItemOnDeathSkills)
{
    records.Record("Records/Test/Tree.dbr", {{"skillName1", std::string("Records/Skills/LastWords.dbr")},
                                             {"skillLevel1", std::vector<int32_t>{1}}});
    // SetUp mounted before this record was written, so it has to be mounted again.
    Mount();
    // Two characters keep the two routes apart: one gets the skill from its list, the other from
    // an item.
    Character* tree = MakeCharacter("Records/Test/Body.dbr");
    Character* carrier = MakeCharacter("Records/Test/Body.dbr");
    auto* granted = Make<CountedOnDeathSkill>("Records/Skills/LastWords.dbr");
    ASSERT_TRUE(tree && carrier && granted);
    tree->GetSkillManager().LoadSkills("Records/Test/Tree.dbr", 1);
    carrier->GetSkillManager().AddItemSkill(granted->GetObjectId(), 1, "", 0);

    tree->GetSkillManager().ImDead();
    carrier->GetSkillManager().ImDead();
    // Two entries in the order of the ImDead calls: the granted original does not fire beside the
    // manager's copy.
    EXPECT_EQ(CountedOnDeathSkill::owners, (std::vector<uint32_t>{tree->GetObjectId(), carrier->GetObjectId()}));
}

} // namespace
} // namespace GAME
