/*
 * Builds monsters that are run by their own controllers, then lets a test steer those controllers
 * and read their state. SpawnMonster writes a controller record and a monster record that names
 * it, mounts them, spawns the monster and runs one frame, so the controller is started before the
 * test gets the monster. The steering and reading helpers keep no controller pointer: each call
 * fetches it again from the monster. The monsters counter gives every spawn records of its own.
 */
#include "Support/Game/MonsterStateScene.h"

#include "Engine/Core/Name.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogMonster, Monster)

void MonsterStateSceneTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
    records.Record("Records/Skills/Default/DefaultWeaponAttack.dbr",
                   {Text("Class", "SkillActivated"), {"skillMaxLevel", 1}});
}

CommandLogMonster* MonsterStateSceneTest::SpawnMonster(const Vec3& at, const Fields& controllerFields,
                                             const Fields& monsterFields, float motion)
{
    // Counted up before use, so the first monster gets SceneMonster1 for both its records and no
    // later spawn writes over them.
    const std::string index = std::to_string(++monsters);
    const std::string controllerPath = "Records/Controllers/Monster/SceneMonster" + index + ".dbr";
    const std::string monsterPath = "Records/Creatures/SceneMonster" + index + ".dbr";
    Fields controller{Text("Class", "ControllerMonster")};
    // The test's fields follow the defaults. A key given in both places is not merged here, so
    // both entries reach the record writer.
    controller.insert(controller.end(), controllerFields.begin(), controllerFields.end());
    records.Record(controllerPath, controller);
    Fields monster{Text("Class", "CommandLogMonster"),
                   {"characterLife", 50.0f},
                   {"unloadedBoundingBoxExtents", 0.5f},
                   {"controller", controllerPath}};
    monster.insert(monster.end(), monsterFields.begin(), monsterFields.end());
    records.Record(monsterPath, monster);
    Mount();
    auto* made = DynamicCast<CommandLogMonster>(Spawn(monsterPath, at, motion));
    if (made == nullptr)
        return nullptr;
    // The team is set before the frame below, so the controller already runs its first frame as a
    // member of that team.
    made->SetTeam(TeamManager::DefaultMonsterTeam());
    // The controller registers its states and starts in its first frame.
    StepFrames(1, 50);
    // A monster without a controller counts as a failed spawn, since nothing would drive it.
    return ControllerOf(*made) != nullptr ? made : nullptr;
}

Character* MonsterStateSceneTest::SpawnHero(const Vec3& at, float motion)
{
    Character* hero = Spawn(kHero, at, motion);
    if (hero != nullptr)
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
    return hero;
}

void MonsterStateSceneTest::AddAnimation(Character& character, AnimationSet_Type type)
{
    character.GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
}

ControllerMonster* MonsterStateSceneTest::ControllerOf(const Monster& monster)
{
    return monster.GetMonsterController();
}

WorldVec3 MonsterStateSceneTest::Goal(const Character& character)
{
    const Path* path = character.GetPath();
    return path != nullptr ? path->GetEnd() : WorldVec3();
}

std::string MonsterStateSceneTest::StateOf(const Monster& monster)
{
    // Either lookup may give null, and building a std::string from a null pointer is undefined, so
    // both cases become the empty string.
    const ControllerMonster* controller = ControllerOf(monster);
    const char* name = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
    return name != nullptr ? name : "";
}

void MonsterStateSceneTest::EndAnimation(const Monster& monster)
{
    // Without a controller the event is silently dropped, so a test sees only that the state did
    // not change.
    if (ControllerMonster* controller = ControllerOf(monster); controller != nullptr)
        controller->HandleEvent(Name::Create("End"));
}

void MonsterStateSceneTest::Enter(const Monster& monster, const std::string& name, uint32_t enemy, uint32_t ally,
                                  uint32_t skill, const WorldVec3& point)
{
    if (ControllerMonster* controller = ControllerOf(monster); controller != nullptr)
        controller->SetState(name, ControllerAIStateData(enemy, ally, skill, point));
}

} // namespace GAME
