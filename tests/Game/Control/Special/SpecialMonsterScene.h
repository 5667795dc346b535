#pragma once

#include <string>

#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {

// Monsters of the fight world driven by a monster controller of the class a
// test names, as the scene's own monsters are by the common one.
class SpecialMonsterSceneTest : public MonsterStateSceneTest
{
protected:
    // The monster at the position after its first controller frame; null
    // when the record makes no monster or no monster controller.
    CommandLogMonster* SpawnSpecial(const std::string& controllerClass, const Vec3& at,
                                    const Fields& controllerFields = {}, const Fields& monsterFields = {},
                                    float motion = 6.0f)
    {
        const std::string index = std::to_string(++monsters);
        const std::string controllerPath = "Records/Controllers/Monster/Special" + index + ".dbr";
        const std::string monsterPath = "Records/Creatures/Special" + index + ".dbr";
        Fields controller{{"Class", controllerClass}};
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
        made->SetTeam(TeamManager::DefaultMonsterTeam());
        StepFrames(1, 50);
        return ControllerOf(*made) != nullptr ? made : nullptr;
    }

    template <typename T>
    static T* ControllerAs(const Monster& monster)
    {
        return DynamicCast<T>(ControllerOf(monster));
    }
};

} // namespace GAME
