#include "Game/Protocol/SenderControl.h"

#include <cstdint>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"

namespace GAME {

namespace {

// The host a player's object id carries in its top four bits.
int IdHost(uint32_t objectId)
{
    return static_cast<int>(objectId >> 28);
}

bool IsPlayerIdOfHost(uint32_t id, int host)
{
    return id != 0 && IdHost(id) == host && ObjectManager::Get()->GetObject<Player>(id) != nullptr;
}

} // namespace

bool SenderControlsCharacter(const Character& character, int senderHost)
{
    if (gEngine == nullptr)
        return false;
    if (gEngine->IsNetworkServer()) {
        if (senderHost < 0)
            return false;
        if (DynamicCast<Player>(&character) != nullptr)
            return IdHost(character.GetObjectId()) == senderHost;
        return IsPlayerIdOfHost(character.GetMasterId(), senderHost);
    }
    if (gEngine->IsNetworkClient())
        return senderHost == 0;
    return false;
}

bool SenderMayNameMissingObject(uint32_t objectId, int senderHost)
{
    if (gEngine == nullptr)
        return false;
    if (gEngine->IsNetworkServer())
        return senderHost >= 0 && objectId != 0 && IdHost(objectId) == senderHost;
    if (gEngine->IsNetworkClient())
        return senderHost == 0;
    return false;
}

bool SenderMayCreateObject(const Character& character, uint32_t objectId, int senderHost)
{
    if (gEngine == nullptr || objectId == 0 || ObjectManager::Get()->GetObject(objectId) != nullptr)
        return false;
    if (gEngine->IsNetworkServer())
        return senderHost >= 0 && IdHost(objectId) == senderHost;
    if (!gEngine->IsNetworkClient() || senderHost != 0)
        return false;
    int decider = 0;
    if (DynamicCast<Player>(&character) != nullptr)
        decider = IdHost(character.GetObjectId());
    else if (IsPlayerIdOfHost(character.GetMasterId(), IdHost(character.GetMasterId())))
        decider = IdHost(character.GetMasterId());
    return IdHost(objectId) == decider;
}

} // namespace GAME
