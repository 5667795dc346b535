#include "Game/Control/Monster/Effects/ControllerMonsterStateSleep.h"

#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void ControllerMonsterStateSleep::OnUpdate(int ms)
{
    const Monster* monster = GetCharacter();
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (monster == nullptr || players == nullptr)
        return;
    const float share = monster->GetSleepAggressionFalloffRate() * static_cast<float>(ms) * 0.001f;
    AngerManager& anger = GetController()->GetAngerManager();
    for (const uint32_t player : players->GetAllPlayersInGame())
        if (const float held = anger.GetAnger(player); held > 0.0f)
            anger.SubtractAnger(player, held * share, false);
}

} // namespace GAME
