/*
 * Turns a newly noticed enemy into a change of state, and a skill into a spot to fight from.
 */
#include "Game/Control/Monster/Fight/MonsterFightState.h"

namespace GAME {

void MonsterFightState::EnemyFound(uint32_t enemyId)
{
    if (enemyId == GetCurrentEnemy())
        return;
    // Chosen against the new enemy, because both the range test and the next state depend on this
    // skill.
    const uint32_t skill = BestSkillFor(enemyId);
    if (IsCloseEnough(enemyId, skill) && IsPathClearTo(enemyId))
        EnterState("Attack", enemyId, 0, skill);
    else
        EnterState("Pursue", enemyId, 0, skill);
}

WorldVec3 MonsterFightState::MovePointTowards(uint32_t enemyId, uint32_t skillId)
{
    Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(enemyId);
    if (monster == nullptr || enemy == nullptr)
        return WorldVec3();
    return GetController()->GetClosestMovePoint(monster->GetMoveToPoint(enemyId, skillId, enemy->GetPathPosition()));
}

} // namespace GAME
