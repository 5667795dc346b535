/*
 * Decides what happens to a character action that arrives from another machine.
 * ApplyReceivedCharacterAction first drops or rejects the packet by type, completeness and sender,
 * then rebuilds the action and hands it to the character's controller. Its result goes to
 * ShouldRelayAction, which tells whether the packet may be passed on.
 */
#include "Game/Protocol/CharacterActionReceiver.h"

#include <memory>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/SenderControl.h"

namespace GAME {

namespace {

// Has to stay equal to LookAtActionPacket::kType.
constexpr int kActionReceiverLookAtType = 88;

// Whether the link's host may speak for the actor: for a character this
// server drives, only the server itself.
bool ActionSenderMaySpeakFor(const Character* character, uint32_t actorId, int senderHost)
{
    // Comes first, so the server's own packets pass even for a missing character or one it drives
    // itself.
    if (IsOwnLoopbackSender(senderHost))
        return true;
    if (character == nullptr)
        return SenderMayNameMissingObject(actorId, senderHost);
    if (gEngine != nullptr && gEngine->IsNetworkServer() && character->IsControllingCharacter())
        return false;
    return SenderControlsCharacter(*character, senderHost);
}

} // namespace

bool IsOwnLoopbackSender(int senderHost)
{
    if (gEngine == nullptr || !gEngine->IsNetworkServer() || senderHost < 0)
        return false;
    const ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    // Without a connection manager the local host counts as 0, so only sender 0 matches.
    return senderHost == (connection != nullptr ? connection->GetLocalHostID() : 0);
}

ReceivedActionResult ApplyReceivedCharacterAction(const GameCharacterActionPacket& packet)
{
    // Tested before completeness, so a cut look-at packet is reported as Dropped, not Unreadable.
    if (static_cast<int>(packet.GetPacketType()) == kActionReceiverLookAtType)
        return ReceivedActionResult::Dropped;
    if (!packet.IsComplete())
        return ReceivedActionResult::Unreadable;
    const uint32_t id = packet.actor.GetId();
    Character* character = ObjectManager::Get()->GetObject<Character>(id);
    // Asked before anything is built: the answer also decides the relay.
    if (!ActionSenderMaySpeakFor(character, id, packet.GetSenderHostID()))
        return ReceivedActionResult::Refused;

    // Owns the action until a controller takes it, so each early return below frees it.
    std::unique_ptr<CharacterAction> action(packet.RebuildAction());
    if (action == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "NetworkController: CharacterAction packet filtered (objectID mismatch?).");
        return ReceivedActionResult::Filtered;
    }
    if (character == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "NetworkController: CharacterAction filtered, no object with objectID %d",
                         static_cast<int>(id));
        return ReceivedActionResult::NoCharacter;
    }
    // A character controlled on this machine ignores the remote action, though the result still
    // allows a relay.
    if (character->IsControllingCharacter())
        return ReceivedActionResult::ControlledHere;
    character->Activate(true);
    if (ControllerBaseCharacter* controller = character->GetBaseController(); controller != nullptr) {
        // release() hands ownership of the action to the controller.
        controller->LocalHandleAction(action.release());
        return ReceivedActionResult::Applied;
    }
    // With no controller the action is discarded and only the position is used; a MoveToPacket has
    // none, so nothing moves.
    if (const WorldVec3* position = packet.GetActorPosition(); position != nullptr)
        character->UpdatePathPosition(*position);
    return ReceivedActionResult::PathPositionOnly;
}

bool ShouldRelayAction(ReceivedActionResult result)
{
    switch (result) {
    case ReceivedActionResult::Refused:
    case ReceivedActionResult::Unreadable:
    case ReceivedActionResult::Dropped:
        return false;
    // Failing to apply an action here, as with Filtered or NoCharacter, does not stop the relay; a
    // newly added result is relayed too unless listed above.
    default:
        return true;
    }
}

} // namespace GAME
