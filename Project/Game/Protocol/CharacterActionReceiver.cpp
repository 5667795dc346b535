#include "Game/Protocol/CharacterActionReceiver.h"

#include <memory>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ActionPackets.h"

namespace GAME {

namespace {

// The host a player's object id carries in its top four bits.
int HostOf(uint32_t objectId)
{
    return static_cast<int>(objectId >> 28);
}

bool IsPlayerOfHost(uint32_t id, int host)
{
    return id != 0 && HostOf(id) == host && ObjectManager::Get()->GetObject<Player>(id) != nullptr;
}

// Whether the host at the other end of the link may drive the character.
bool SenderMayDrive(const Character& character, int senderHost)
{
    if (gEngine == nullptr)
        return false;
    if (gEngine->IsNetworkServer()) {
        if (senderHost < 0)
            return false;
        if (DynamicCast<Player>(&character) != nullptr)
            return HostOf(character.GetObjectId()) == senderHost;
        return IsPlayerOfHost(character.GetMasterId(), senderHost);
    }
    if (gEngine->IsNetworkClient())
        return senderHost == 0;
    return false;
}

} // namespace

ReceivedActionResult ApplyReceivedCharacterAction(const GameCharacterActionPacket& packet)
{
    std::unique_ptr<CharacterAction> action(packet.IsComplete() ? packet.RebuildAction() : nullptr);
    if (action == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "NetworkController: CharacterAction packet filtered (objectID mismatch?).");
        return ReceivedActionResult::Filtered;
    }
    const uint32_t id = packet.actor.GetId();
    Character* character = ObjectManager::Get()->GetObject<Character>(id);
    if (character == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "NetworkController: CharacterAction filtered, no object with objectID %d",
                         static_cast<int>(id));
        return ReceivedActionResult::NoCharacter;
    }
    if (character->IsControllingCharacter())
        return ReceivedActionResult::ControlledHere;
    if (!SenderMayDrive(*character, packet.GetSenderHostID()))
        return ReceivedActionResult::Refused;
    character->Activate(true);
    if (ControllerBaseCharacter* controller = character->GetBaseController(); controller != nullptr) {
        controller->LocalHandleAction(action.release());
        return ReceivedActionResult::Applied;
    }
    if (const WorldVec3* position = packet.GetActorPosition(); position != nullptr)
        character->UpdatePathPosition(*position);
    return ReceivedActionResult::PathPositionOnly;
}

} // namespace GAME
