#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/Special/ControllerMonsterHidden.h"
#include "Game/Control/Special/ControllerMonsterStateHidden.h"
#include "Game/Control/Special/SpecialMonsterScene.h"
#include "Game/Items/EquipManager.h"

namespace GAME {
namespace {

// Ambushers that see 8 and rise within 3; no anger comes of sight alone, so
// only the ambush and the hits decide.
class HiddenMonsterTest : public SpecialMonsterSceneTest
{
protected:
    CommandLogMonster* Ambusher(const Vec3& at, const Fields& monsterFields = {})
    {
        Fields fields{Text("unarmedSpawnAnim", "anim.anm")};
        fields.insert(fields.end(), monsterFields.begin(), monsterFields.end());
        return SpawnSpecial("ControllerMonsterHidden", at,
                            {{"ViewDistance", 8.0f}, {"appearDistance", 3.0f}, {"SightAngerRate", 0.0f},
                             {"InnerSightAngerRate", 0.0f}, {"ForgiveRate", 0.0f}},
                            fields);
    }

    static ControllerMonsterStateHidden* HiddenOf(const Monster& monster)
    {
        return dynamic_cast<ControllerMonsterStateHidden*>(ControllerOf(monster)->GetState("Startup"));
    }

    static bool PlaysSpawn(const Monster& monster)
    {
        const auto* playing =
                dynamic_cast<const PlayAnimationAction*>(monster.GetActionHandler()->GetCurrentAction());
        return playing != nullptr && playing->GetAnimation() == AnimationSet_TypeSpawn;
    }

    void MoveTo(Character& character, float x, float z)
    {
        character.SetPathPosition(WorldVec3(region, Vec3(x, 0.0f, z)));
    }
};

// A foe in view but beyond the appear distance wakes nothing, nor do its
// hits or an early end of an animation; the frame it steps within the
// distance the ambush is sprung on it.
TEST_F(HiddenMonsterTest, OnlyAFoeWithinTheAppearDistanceSpringsTheAmbush)
{
    CommandLogMonster* monster = Ambusher(Vec3(10, 0, 10));
    Character* hero = SpawnHero(Vec3(15, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonsterStateHidden* hidden = HiddenOf(*monster);
    ASSERT_NE(hidden, nullptr);
    EXPECT_NE(dynamic_cast<ControllerMonsterHidden*>(ControllerOf(*monster)), nullptr);
    EXPECT_FLOAT_EQ(ControllerAs<ControllerMonsterHidden>(*monster)->GetAppearDistance(), 3.0f);
    ASSERT_EQ(StateOf(*monster), "Startup");

    StepFrames(10, 50);
    ControllerOf(*monster)->UnderAttack(hero->GetObjectId());
    EndAnimation(*monster);
    StepFrames(10, 50);
    EXPECT_EQ(StateOf(*monster), "Startup");
    EXPECT_FALSE(monster->GetPoppedOut());
    EXPECT_EQ(hidden->GetRevealedTargetId(), 0u);
    EXPECT_FALSE(PlaysSpawn(*monster));

    MoveTo(*hero, 12.5f, 10.0f);
    StepFrames(1, 50);
    EXPECT_TRUE(monster->GetPoppedOut());
    EXPECT_EQ(hidden->GetRevealedTargetId(), hero->GetObjectId());
    EXPECT_TRUE(PlaysSpawn(*monster));
    EXPECT_EQ(StateOf(*monster), "Startup") << "until the spawn animation ends";
}

// The search is around the spawn point, however far the monster has gone;
// the appear distance is measured from where the monster stands.
TEST_F(HiddenMonsterTest, TheSearchIsAroundTheSpawnPointAndTheDistanceFromTheMonster)
{
    const struct
    {
        const char* name;
        float monsterX;
        float heroX;
        bool sprung;
    } cases[] = {
        {"beside the moved monster, far from its spawn point", 15.0f, 16.0f, false},
        {"near the spawn point, beyond the appear distance of the moved monster", 15.0f, 8.0f, false},
        {"near both", 9.0f, 8.0f, true},
    };
    float z = 3.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster = Ambusher(Vec3(4, 0, z));
        ASSERT_NE(monster, nullptr);
        MoveTo(*monster, c.monsterX, z);
        Character* hero = SpawnHero(Vec3(c.heroX, 0, z));
        ASSERT_NE(hero, nullptr);
        StepFrames(2, 50);
        EXPECT_EQ(monster->GetPoppedOut(), c.sprung);
        ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
        StepFrames(1, 50);
        z += 5.0f;
    }
}

// The ambush fades the monster and what it wears in over the dissolve time;
// a time of 0 shows it at once.
TEST_F(HiddenMonsterTest, TheAmbushFadesTheMonsterAndItsGearInOverTheDissolveTime)
{
    records.Record("Records/Items/Helm.dbr", {Text("Class", "Item")});
    const Fields helmed = {{"chanceToEquipHead", 100.0f},
                           {"chanceToEquipHeadItem1", 1},
                           {"lootHeadItem1", std::vector<std::string>{"Records/Items/Helm.dbr"}}};
    const struct
    {
        int dissolveMs;
        bool fading;
    } cases[] = {{2000, true}, {0, false}};
    float z = 4.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dissolveMs);
        Fields fields = helmed;
        fields.push_back({"ambushDissolveTime", c.dissolveMs});
        CommandLogMonster* monster = Ambusher(Vec3(10, 0, z), fields);
        ASSERT_NE(monster, nullptr);
        std::vector<const GraphicsMeshInstance*> meshes{monster->GetMeshInstance()};
        for (const EquipManagerContainer& worn : monster->GetAttachedItems())
            if (const Actor* item = ObjectManager::Get()->GetObject<Actor>(worn.itemId); item != nullptr)
                meshes.push_back(item->GetMeshInstance());
        ASSERT_EQ(meshes.size(), 2u) << "the monster and its helm";
        Character* hero = SpawnHero(Vec3(11, 0, z));
        ASSERT_NE(hero, nullptr);
        StepFrames(1, 50);
        ASSERT_TRUE(monster->GetPoppedOut());
        for (const GraphicsMeshInstance* mesh : meshes) {
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->GetIsUnDissolving(), c.fading);
        }
        ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
        StepFrames(1, 50);
        z += 6.0f;
    }
}

// When the spawn animation ends the foe that woke the monster earns 100
// anger and is pursued; a monster that has sprung its ambush and enters
// "Startup" again does not hide but idles.
TEST_F(HiddenMonsterTest, TheEndOfTheSpawnTurnsTheMonsterOnItsFoeAndItNeverHidesAgain)
{
    CommandLogMonster* monster = Ambusher(Vec3(10, 0, 10));
    Character* hero = SpawnHero(Vec3(12, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    StepFrames(1, 50);
    ASSERT_TRUE(monster->GetPoppedOut());
    EXPECT_FLOAT_EQ(controller->GetAngerManager().GetAnger(hero->GetObjectId()), 0.0f);

    EndAnimation(*monster);
    EXPECT_EQ(StateOf(*monster), "Pursue");
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_EQ(controller->GetCurrentSkillID(), controller->GetDefaultSkillId());
    EXPECT_FLOAT_EQ(controller->GetAngerManager().GetAnger(hero->GetObjectId()), 100.0f);

    Enter(*monster, "Startup");
    EXPECT_EQ(StateOf(*monster), "Idle");
}

} // namespace
} // namespace GAME
