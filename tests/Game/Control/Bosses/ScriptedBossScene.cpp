/*
 * Writes numbered controller and monster records, mounts them and places the monster, so that each
 * boss a test asks for has records of its own. BossSkill only writes its record and hands back the
 * path. A test therefore makes its skills first, puts their paths in the monster's fields and lets
 * the mount inside SpawnBoss cover them all.
 */
#include "ScriptedBossScene.h"

#include "Engine/Audio/Jukebox.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Items/PlayStats.h"

namespace GAME {

void ScriptedBossSceneTest::TearDown()
{
    // The jukebox's sessions are objects: they go before every object does.
    if (Jukebox::HasInstantiated())
        Jukebox::Destroy();
    MonsterStateSceneTest::TearDown();
}

Monster* ScriptedBossSceneTest::SpawnBoss(const std::string& monsterClass, const std::string& controllerClass,
                                          const Vec3& at, const Fields& controllerFields, const Fields& monsterFields,
                                          float motion)
{
    // The number goes up even when the spawn then fails, so no two calls in a test share a record
    // path; the first boss gets Boss1.
    const std::string index = std::to_string(++bosses);
    const std::string controllerPath = "Records/Controllers/Boss/Boss" + index + ".dbr";
    const std::string monsterPath = "Records/Creatures/Boss/Boss" + index + ".dbr";
    Fields controller{GameRecordWriter::Field{"Class", controllerClass}};
    controller.insert(controller.end(), controllerFields.begin(), controllerFields.end());
    records.Record(controllerPath, controller);
    Fields monster{GameRecordWriter::Field{"Class", monsterClass},
                   {"characterLife", 100.0f},
                   {"unloadedBoundingBoxExtents", 0.5f},
                   GameRecordWriter::Field{"controller", controllerPath}};
    monster.insert(monster.end(), monsterFields.begin(), monsterFields.end());
    records.Record(monsterPath, monster);
    Mount();
    // A monster is on the monsters' team unless its controller chose
    // another as it came into the world.
    auto* made = DynamicCast<Monster>(PlaceCharacter(monsterPath, at));
    if (made == nullptr)
        return nullptr;
    for (AnimationSet_Type type : {AnimationSet_TypeRun, AnimationSet_TypeWalk, AnimationSet_TypeAttackIdle})
        AddAnimation(*made, type);
    Frame(1);
    made->SetMotion(Vec3(0.0f, 0.0f, motion));
    StepFrames(1, 50);
    // A monster left without a controller is reported as null too, so a non-null result always has
    // one.
    return ControllerOf(*made) != nullptr ? made : nullptr;
}

std::string ScriptedBossSceneTest::BossSkill(const std::string& name, const std::string& className,
                                             const Fields& fields)
{
    const std::string path = "Records/Skills/Boss/" + name + ".dbr";
    Fields all{GameRecordWriter::Field{"Class", className}, {"skillMaxLevel", 1}};
    all.insert(all.end(), fields.begin(), fields.end());
    records.Record(path, all);
    return path;
}

void ScriptedBossSceneTest::SetLifeShare(Character& character, float share)
{
    const float max = character.GetTotalCharAttribute(CharAttributeType_Life);
    const float wanted = max * share;
    // The share is of the maximum, but the amount taken is counted from the current life, so calls
    // do not compound: with a maximum of 100 and 80 left, a share of 0.74 takes off 6.
    character.SubtractLife(character.GetCurrentLife() - wanted, PlayStatsDamageType{}, true);
}

} // namespace GAME
