/*
 * Checks the light manager that the game engine supplies by default: its list of pets waiting for
 * their first update, and the answers it gives for a skill that has no manager. Both tests take it
 * from the engine made in SetUp. A pet class that counts its first updates shows whether a pet was
 * brought up, and an event log shows whether that happened silently.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {

// A character that counts its first updates.
class NotedPet : public CombatCharacter
{
    GAME_DECLARE_CLASS(NotedPet)

public:
    void InitialUpdate() override
    {
        CombatCharacter::InitialUpdate();
        ++initialUpdates;
    }
    int initialUpdates = 0;
};

GAME_REGISTER_CLASS(NotedPet, CombatCharacter)

namespace {

class SkillManagerLiteTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Pet.dbr", {{"Class", std::string("NotedPet")}, {"characterLife", 10.0f}});
        records.Record("Records/Skills/Lone.dbr",
                       {{"Class", std::string("Skill")}, {"skillManaCost", std::vector<float>{5.0f}},
                        {"skillMaxLevel", 1}});
        Mount();
        MakeGameEngine();
    }

    NotedPet* Pet() { return ObjectManager::Get()->CreateObjectFromFile<NotedPet>("Records/Test/Pet.dbr"); }
};

// The pets are held by id: one destroyed before the frame is passed by, and
// the ones still there are brought up once with their events suppressed.
TEST_F(SkillManagerLiteTest, WaitingPetsAreHeldByIdAndBroughtUpOnce)
{
    SkillManagerLite& lite = *rules->GetDefaultSkillManager();
    // Opened before the pets are made, so it covers their spawn as well as their first update.
    CreatureEventLog events;
    NotedPet* kept = Pet();
    NotedPet* lost = Pet();
    NotedPet* popped = Pet();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(popped, nullptr);
    // The pet to be destroyed goes in first. An update that stopped at the dead entry would leave
    // the kept one at 0.
    lite.PushPetInitialize(lost);
    lite.PushPetInitialize(kept);
    lite.PushPetInitialize(popped);
    // A null pet is accepted and must not disturb the entries around it.
    lite.PushPetInitialize(nullptr);
    lite.PopPetInitialize(popped);
    ObjectManager::Get()->DestroyObjectEx(lost, __FILE__, __LINE__);
    // DestroyObjectEx leaves the object pending. This pass removes it, so its id names nothing
    // when the update runs.
    ObjectManager::Get()->DestroyPendingObjects(100);

    lite.Update(16);
    EXPECT_EQ(kept->initialUpdates, 1);
    EXPECT_EQ(popped->initialUpdates, 0);
    EXPECT_TRUE(events.entries.empty()) << "the pet's spawn and first-update events are suppressed";
    // The first update used up the list, so the count stays at 1.
    lite.Update(16);
    EXPECT_EQ(kept->initialUpdates, 1);
}

// A skill without a manager of its own is answered by the engine's neutral one.
TEST_F(SkillManagerLiteTest, ASkillWithoutAManagerGetsNeutralAnswers)
{
    Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Lone.dbr");
    ASSERT_NE(skill, nullptr);
    EXPECT_FALSE(skill->HasManager());
    EXPECT_EQ(skill->GetManager(), rules->GetDefaultSkillManager());
    skill->SetSkillLevel(1);
    EXPECT_FALSE(skill->IsManaAvailable()) << "no mana for a cost of 5";
    EXPECT_FALSE(skill->IsControllingSkill());
    EXPECT_EQ(rules->GetDefaultSkillManager()->GetWeaponRangeProfile(), Skill_RangeProfileMaximum);
}

} // namespace
} // namespace GAME
