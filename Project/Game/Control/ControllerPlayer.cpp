#include "Game/Control/ControllerPlayer.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPlayer, ControllerAI)

void ControllerPlayer::BestowToken(const TriggerToken& token)
{
    bestowedTokens.push_back(token.GetName());
    if (Player* player = ObjectManager::Get()->GetObject<Player>(GetCharacterId()); player != nullptr)
        player->BestowToken(token);
}

} // namespace GAME
