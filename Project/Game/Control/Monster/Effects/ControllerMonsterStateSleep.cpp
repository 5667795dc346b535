/*
 * Lowers the anger of a sleeping monster in proportion to what is left, so a large amount shrinks
 * faster than a small one and none drops below zero through a fixed step.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateSleep.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

void ControllerMonsterStateSleep::OnUpdate(int ms)
{
    const Monster* monster = GetCharacter();
    if (monster == nullptr || gGameEngine == nullptr)
        return;
    // A rate of 0.5 and an update of 200 ms give a share of 0.1, so 50 anger loses 5.
    const float share = monster->GetSleepAggressionFalloffRate() * static_cast<float>(ms) * 0.001f;
    AngerManager& anger = GetController()->GetAngerManager();
    for (const uint32_t player : gGameEngine->GetAllPlayersInGame())
        if (const float held = anger.GetAnger(player); held > 0.0f)
            anger.SubtractAnger(player, held * share, false);
}

} // namespace GAME
