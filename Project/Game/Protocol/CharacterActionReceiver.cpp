#include "Game/Protocol/CharacterActionReceiver.h"

#include <memory>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/SenderControl.h"

namespace GAME {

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
    if (!SenderControlsCharacter(*character, packet.GetSenderHostID()))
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
