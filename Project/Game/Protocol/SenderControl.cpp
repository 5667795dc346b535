#include "Game/Protocol/SenderControl.h"

#include <cstdint>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/SessionPackets.h"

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

bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost)
{
    if (senderHost == localHost)
        return true;
    if (senderHost < 0)
        return false;
    const auto ownPlayer = [senderHost](uint32_t player) { return player != 0 && IdHost(player) == senderHost; };
    switch (static_cast<int>(packet.GetPacketType())) {
    case 21: case 23: case 61: case 71: case 135:
        return false;
    case 22:
        if (const auto* message = dynamic_cast<const SinglePlayerHeartbeatPacket*>(&packet))
            return ownPlayer(message->heartbeat.playerId);
        return false;
    case 24:
        if (const auto* message = dynamic_cast<const SinglePlayerBasicInfoPacket*>(&packet))
            return ownPlayer(message->player.heartbeat.playerId);
        return false;
    case 17:
        if (const auto* message = dynamic_cast<const QuestMessagePacket*>(&packet))
            return ownPlayer(message->senderId);
        return false;
    case 136:
        if (const auto* message = dynamic_cast<const BonusToServerPacket*>(&packet))
            return ownPlayer(message->activePlayerId);
        return false;
    default:
        return true;
    }
}

} // namespace GAME
