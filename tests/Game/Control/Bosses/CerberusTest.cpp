#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/Bosses/Cerberus.h"
#include "Game/Control/Bosses/ControllerCerberus.h"
#include "ScriptedBossScene.h"
#include "Support/Game/ScriptedSkillKind.h"

namespace GAME {
namespace {

class CerberusTest : public ScriptedBossSceneTest
{
protected:
    // A Cerberus with two roar skills it knows and a third it keeps.
    Cerberus* SpawnCerberus(const Vec3& at, int roarChance)
    {
        // A kind that starts its animation, so each roar's start shows.
        roar1 = BossSkill("Roar1", ScriptedSkillKind::RecordClass());
        roar2 = BossSkill("Roar2", ScriptedSkillKind::RecordClass());
        roar3 = BossSkill("Roar3");
        auto* cerberus = DynamicCast<Cerberus>(
                SpawnBoss("Cerberus", "ControllerCerberus", at, {},
                          {{"roarChance", roarChance},
                           {"skillName1", roar1}, {"skillLevel1", std::vector<int32_t>{1}},
                           {"skillName2", roar2}, {"skillLevel2", std::vector<int32_t>{1}},
                           {"skillName3", roar3}, {"skillLevel3", std::vector<int32_t>{1}},
                           {"roarSkill1", roar1}, {"roarSkill2", roar2}, {"roarSkill3", roar3}}));
        if (cerberus != nullptr)
            AddAnimation(*cerberus, AnimationSet_TypeAttack);
        return cerberus;
    }
    static ControllerCerberus* CerberusControllerOf(const Monster& monster)
    {
        return DynamicCast<ControllerCerberus>(ControllerOf(monster));
    }
    // The reference number of the skill the boss last started.
    static uint32_t StartedSkill(const Character& character)
    {
        uint32_t target = 0;
        uint32_t skill = 0;
        WorldVec3 point;
        character.GetCurrentAttackTarget(target, point, skill);
        return skill;
    }

    // The end of the animation it plays, as its action and its controller
    // hear it.
    static void FinishAnimation(Monster& monster)
    {
        if (CharacterActionHandler* actions = monster.GetActionHandler(); actions != nullptr)
            actions->AnimationCallback(Name::Create("End"));
        EndAnimation(monster);
    }

    std::string roar1, roar2, roar3;
};

TEST_F(CerberusTest, TheRecordNamesTheRoarChanceAndThreeRoarSkills)
{
    Cerberus* cerberus = SpawnCerberus(Vec3(5, 0, 5), 250);
    ASSERT_NE(cerberus, nullptr);
    EXPECT_EQ(cerberus->GetRoarChance(), 250);
    EXPECT_EQ(cerberus->GetRoarSkill1(), cerberus->FindSkillId(roar1));
    EXPECT_EQ(cerberus->GetRoarSkill2(), cerberus->FindSkillId(roar2));
    EXPECT_EQ(cerberus->GetRoarSkill3(), cerberus->FindSkillId(roar3));
    EXPECT_NE(cerberus->GetRoarSkill3(), 0u);
    EXPECT_NE(cerberus->GetRoarSkill1(), cerberus->GetRoarSkill2());
}

// The roll is made on every attack update: 0 never roars, 1000 roars at the
// first one.
TEST_F(CerberusTest, TheRoarChanceDecidesAtEachAttackUpdate)
{
    struct Case
    {
        int chance;
        int framesUntilRoar;
    };
    const Case cases[] = {{0, -1}, {1000, 1}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        Cerberus* cerberus = SpawnCerberus(Vec3(5, 0, z), c.chance);
        Character* hero = SpawnHero(Vec3(6, 0, z));
        ASSERT_TRUE(cerberus && hero);
        z += 8.0f;
        ControllerCerberus* controller = CerberusControllerOf(*cerberus);
        ASSERT_NE(controller, nullptr);
        Enter(*cerberus, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
        ASSERT_EQ(StateOf(*cerberus), "Attack");
        const int frames = StepUntil([&] { return StateOf(*cerberus) == "Roar"; }, 40);
        EXPECT_EQ(frames == 40 ? -1 : frames, c.framesUntilRoar);
        EXPECT_EQ(controller->IsRoaring(), c.framesUntilRoar > 0);
    }
}

// Roar 1 on itself, its animation's end, roar 2 on itself, its end, then a
// new position for the next attack; no second roar starts while it roars.
TEST_F(CerberusTest, ItRoarsTwiceOnItselfThenRepositions)
{
    Cerberus* cerberus = SpawnCerberus(Vec3(5, 0, 5), 1000);
    Character* hero = SpawnHero(Vec3(6, 0, 5));
    ASSERT_TRUE(cerberus && hero);
    ControllerCerberus* controller = CerberusControllerOf(*cerberus);
    const SkillManager& skills = cerberus->GetSkillManager();
    const uint32_t first = skills.GetSkillReferenceNumber(cerberus->GetRoarSkill1());
    const uint32_t second = skills.GetSkillReferenceNumber(cerberus->GetRoarSkill2());
    Enter(*cerberus, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
    StepFrames(1, 50);
    ASSERT_EQ(StateOf(*cerberus), "Roar");
    EXPECT_TRUE(controller->IsRoaring());
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_EQ(StartedSkill(*cerberus), first);

    FinishAnimation(*cerberus);
    EXPECT_EQ(StateOf(*cerberus), "Roar");
    EXPECT_EQ(StartedSkill(*cerberus), second);
    EXPECT_TRUE(controller->IsRoaring());

    FinishAnimation(*cerberus);
    EXPECT_EQ(StateOf(*cerberus), "RepositionForAttack");
    EXPECT_FALSE(controller->IsRoaring());
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
}

} // namespace
} // namespace GAME
