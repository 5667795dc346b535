#pragma once

#include <string>

#include "Support/Game/MonsterStateScene.h"

namespace GAME {

// Bosses in the fight world: a monster of the given class driven by a
// controller record of the given class, each boss with records of its own.
class ScriptedBossSceneTest : public MonsterStateSceneTest
{
protected:
    void TearDown() override;

    // The boss at the position after its first controller frame, on the
    // monsters' team; null when it or its controller could not be made.
    Monster* SpawnBoss(const std::string& monsterClass, const std::string& controllerClass, const Vec3& at,
                       const Fields& controllerFields = {}, const Fields& monsterFields = {}, float motion = 6.0f);
    // A skill record of the class at Records/Skills/Boss/<name>.dbr; its path.
    std::string BossSkill(const std::string& name, const std::string& className = "SkillActivated",
                          const Fields& fields = {});
    // Sets the monster's life to the fraction of its maximum.
    static void SetLifeShare(Character& character, float share);

    int bosses = 0;
};

} // namespace GAME
