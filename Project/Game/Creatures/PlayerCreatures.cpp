#include "Game/Items/Player.h"

#include "Engine/Framework/Engine.h"
#include "Game/Creatures/Effects/FxPak.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"

// The player's part that acts on the creatures and effects it makes: its pets' stance and its
// effect packs. It lives here, on the floor that knows both the player and the creatures.

namespace GAME {

void Player::PostPetSpawn(unsigned key, Monster* pet)
{
    const auto chosen = petControllerTypes.find(key);
    if (pet == nullptr || chosen == petControllerTypes.end())
        return;
    // A client's pets are the server's: it asks there.
    if (gEngine != nullptr && gEngine->IsNetworkEnabled() && gGameEngine != nullptr && !gGameEngine->IsServerOrSingle())
        gGameEngine->MonsterUseController(pet->GetObjectId(), chosen->second);
    else
        pet->UseController(chosen->second);
}

void Player::PrepareFxPak(Entity& effect)
{
    // The pak's camera shake tells whose effect it is.
    if (auto* pak = DynamicCast<FxPak>(&effect); pak != nullptr)
        pak->SetPlayerId(GetObjectId());
}

} // namespace GAME
