/*
 * Freezes a frightened monster for a time derived from its distance to the enemy, then hands over
 * to "Panic". OnBegin sets the timer once; OnUpdate runs it down and keeps turning the monster
 * away as the enemy moves.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateParalyze.h"

namespace GAME {

void ControllerMonsterStateParalyze::OnBegin()
{
    PlayAnimation(AnimationSet_TypeStun, Name(), 1.0f, true, 0);
    const Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(GetCurrentEnemy());
    if (monster == nullptr || enemy == nullptr) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    // Cut to whole units: 30.7 becomes 30, remainder 5, so 4000 - 800 = 3200 ms. The time ranges
    // from 160 (remainder 24) to 4000 (remainder 0).
    const int distance =
        static_cast<int>((enemy->GetCoords().GetOrigin() - monster->GetCoords().GetOrigin()).Length());
    // (1 - (d mod 25) x 0.04) x 4000, in whole numbers so that no rounding
    // of 0.04 can truncate a millisecond away.
    paralysisTimer = 4000 - 160 * (distance % 25);
}

void ControllerMonsterStateParalyze::OnUpdate(int ms)
{
    const uint32_t enemyId = GetCurrentEnemy();
    paralysisTimer -= ms;
    if (paralysisTimer <= 0)
        SetState("Panic", ControllerAIStateData(enemyId, 0, 0, WorldVec3()));
    Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(enemyId);
    // An enemy that is gone stops only the turning; the timer above has already run down.
    if (monster == nullptr || enemy == nullptr)
        return;
    const WorldVec3 at = monster->GetCoords().GetOrigin();
    monster->RotateTowards(ms, at - enemy->GetCoords().GetOrigin(), at);
}

} // namespace GAME
