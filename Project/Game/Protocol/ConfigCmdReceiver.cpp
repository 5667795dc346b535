#include "Game/Protocol/ConfigCmdReceiver.h"

#include <memory>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/SenderControl.h"

namespace GAME {

namespace {

// Whether every item the command names stands as it must.
bool ClaimsHold(const ConfigCmdPacket& packet, Character& parent)
{
    std::vector<ConfigCmdItemClaim> claims;
    packet.GetItemClaims(claims);
    for (const ConfigCmdItemClaim& claim : claims) {
        if (claim.inWorld) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(claim.itemId);
            if (item == nullptr || !item->IsInWorld() || parent.HasItem(claim.itemId))
                return false;
        } else if (!parent.HasItem(claim.itemId)) {
            return false;
        }
    }
    return true;
}

// Whether every object the command creates may be made under its id.
bool CreatedIdsHold(const ConfigCmdPacket& packet, const Character& parent)
{
    std::vector<uint32_t> ids;
    packet.GetCreatedIds(ids);
    for (const uint32_t id : ids)
        if (!SenderMayCreateObject(parent, id, packet.GetSenderHostID()))
            return false;
    return true;
}

// Commands for fixed items and strategic movement points: only the machine
// that owns the rules issues them, so a client takes them from the server
// and a server from nobody, but for what a client's quest may ask.
ReceivedCommandResult ApplyWorldObjectCommand(WorldObjectConfigCmdPacket& packet)
{
    if (gEngine == nullptr)
        return ReceivedCommandResult::Refused;
    // The caller has asked the class whether a server takes it from a client;
    // here a client takes these from the server alone, a server from clients.
    const int sender = packet.GetSenderHostID();
    const bool fromOwner = gEngine->IsNetworkClient() ? sender == 0 : gEngine->IsNetworkServer() && sender > 0;
    if (!fromOwner)
        return ReceivedCommandResult::Refused;
    Actor* parent = ObjectManager::Get()->GetObject<Actor>(packet.parent.GetId());
    if (parent == nullptr)
        return ReceivedCommandResult::NoParent;
    if (!packet.IsParentKind(*parent))
        return ReceivedCommandResult::Refused;
    std::unique_ptr<ActorConfigCommand> command(packet.BuildCommand());
    if (command == nullptr)
        return ReceivedCommandResult::Filtered;
    if (gEngine->IsNetworkClient())
        parent->Activate(true);
    parent->LocalEnqueue(command.release());
    return ReceivedCommandResult::Applied;
}

} // namespace

bool ShouldRelayConfigCommand(ReceivedCommandResult result)
{
    return result == ReceivedCommandResult::Applied || result == ReceivedCommandResult::NoParent;
}

ReceivedCommandResult ApplyReceivedConfigCommand(ConfigCmdPacket& packet)
{
    if (!packet.IsComplete())
        return ReceivedCommandResult::Filtered;
    // Checked before the parent is looked up: a server relays a command whose
    // parent it lacks, and must not relay one that no client may send.
    if (gEngine != nullptr && gEngine->IsNetworkServer() && !packet.MayComeFromClient())
        return ReceivedCommandResult::Refused;
    if (auto* worldObject = dynamic_cast<WorldObjectConfigCmdPacket*>(&packet); worldObject != nullptr)
        return ApplyWorldObjectCommand(*worldObject);
    Character* parent = ObjectManager::Get()->GetObject<Character>(packet.parent.GetId());
    if (parent == nullptr) {
        // Passed on only for what the sender may drive: a forged id is not relayed.
        return SenderMayNameMissingObject(packet.parent.GetId(), packet.GetSenderHostID())
                   ? ReceivedCommandResult::NoParent
                   : ReceivedCommandResult::Refused;
    }
    if (!SenderControlsCharacter(*parent, packet.GetSenderHostID()) || !ClaimsHold(packet, *parent) ||
        !CreatedIdsHold(packet, *parent))
        return ReceivedCommandResult::Refused;
    if (const auto* release = dynamic_cast<const ReleasePetConfigCmdPacket*>(&packet);
        release != nullptr && !parent->GetPetPen().HasPet(release->petId))
        return ReceivedCommandResult::Refused;

    Item* pickedUp = nullptr;
    if (const auto* pickup = dynamic_cast<const PickupItemConfigCmdPacket*>(&packet); pickup != nullptr) {
        pickedUp = ObjectManager::Get()->GetObject<Item>(pickup->item.GetId());
        // The server lets the first picker have it.
        if (gEngine != nullptr && gEngine->IsNetworkServer() && !pickedUp->IsPickupOk())
            return ReceivedCommandResult::Refused;
    }
    std::unique_ptr<ActorConfigCommand> command(packet.BuildCommand());
    if (command == nullptr)
        return ReceivedCommandResult::Filtered;
    if (pickedUp != nullptr && gEngine != nullptr && gEngine->IsNetworkServer())
        pickedUp->SetPickupOk(false);
    if (gEngine != nullptr && gEngine->IsNetworkClient())
        parent->Activate(true);
    parent->LocalEnqueue(command.release());
    return ReceivedCommandResult::Applied;
}

} // namespace GAME
