#pragma once

#include <cstdint>

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// What the fighting states share: whether the enemy can be hit from here,
// the point to run to for a skill, and the answer to a new enemy.
class MonsterFightState : public MonsterRespondingState
{
public:
    explicit MonsterFightState(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    // A new enemy is attacked at once when it can be hit from here, else
    // pursued; the current one changes nothing.
    void EnemyFound(uint32_t enemyId) override;

protected:
    bool IsCloseEnough(uint32_t enemyId, uint32_t skillId) { return CloseEnoughToUseSkill(enemyId, skillId); }
    bool IsPathClearTo(uint32_t enemyId) const
    {
        Entity* blocker = nullptr;
        return IsPathClear(enemyId, blocker);
    }
    // The free spot from which the skill reaches the enemy; a point without
    // a region when there is none or either side is gone.
    WorldVec3 MovePointTowards(uint32_t enemyId, uint32_t skillId);
};

} // namespace GAME
