#include "Game/Protocol/ConfigCmdReceiver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemArtifactFormula.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/CharacterActionReceiver.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/PeerRecords.h"
#include "Game/Protocol/SenderControl.h"

namespace GAME {

namespace {

bool ConfigCmdOnServer()
{
    return gEngine != nullptr && gEngine->IsNetworkServer();
}

// Whether every item the command names stands as it must.
bool ConfigCmdClaimsHold(const ConfigCmdPacket& packet, Character& parent)
{
    std::vector<ConfigCmdItemClaim> claims;
    packet.GetItemClaims(claims);
    // A formula of fewer than three reagents leaves the others' ids 0.
    const bool emptyAllowed = dynamic_cast<const CreateArtifactConfigCmdPacket*>(&packet) != nullptr;
    for (const ConfigCmdItemClaim& claim : claims) {
        if (claim.itemId == 0 && emptyAllowed)
            continue;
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
bool ConfigCmdCreatedIdsHold(const ConfigCmdPacket& packet, const Character& parent)
{
    std::vector<uint32_t> ids;
    packet.GetCreatedIds(ids);
    for (const uint32_t id : ids)
        if (!SenderMayCreateObject(parent, id, packet.GetSenderHostID()))
            return false;
    return true;
}

// Record names that another machine makes this one load: each must name a
// record of the kind the command uses, or nothing.
bool ConfigCmdRecordsHold(const ConfigCmdPacket& packet)
{
    if (const auto* buff = dynamic_cast<const CreateRemoveSkillBuffConfigCmdPacket*>(&packet); buff != nullptr) {
        if (!buff->skillName.empty() && !IsSkillBuffRecord(buff->skillName))
            return false;
        for (const std::string* name : {&buff->modifierName1, &buff->modifierName2})
            if (!name->empty() && !IsSkillRecord(*name))
                return false;
    }
    if (const auto* forge = dynamic_cast<const CreateArtifactConfigCmdPacket*>(&packet); forge != nullptr) {
        if (!IsArtifactRecord(forge->artifactName))
            return false;
        if (!forge->bonusName.empty() && !IsKnownRecord(forge->bonusName))
            return false;
    }
    return true;
}

// What a server asks of a client's word beyond its command's class and the
// parent it drives: a forge is paid at the formula's own price with items
// the parent holds here, and what the command creates gets a fresh id of
// the sender's; an item added to an inventory is for the sender's own
// player and is made only from an item record.
bool ConfigCmdClientClaimsHold(const ConfigCmdPacket& packet, Character& parent)
{
    const int sender = packet.GetSenderHostID();
    if (const auto* forge = dynamic_cast<const CreateArtifactConfigCmdPacket*>(&packet); forge != nullptr) {
        const auto* formula = ObjectManager::Get()->GetObject<ItemArtifactFormula>(forge->formulaId);
        if (formula == nullptr || formula->GetCreationCost() < 0 ||
            forge->cost != static_cast<uint32_t>(formula->GetCreationCost()))
            return false;
        for (const uint32_t reagent : forge->reagentIds)
            if (reagent != 0 && ObjectManager::Get()->GetObject<Item>(reagent) == nullptr)
                return false;
        return SenderMayCreateObject(parent, forge->artifactId, sender);
    }
    if (const auto* recovery = dynamic_cast<const EnchanterRecoveryConfigCmdPacket*>(&packet); recovery != nullptr)
        return SenderMayCreateObject(parent, recovery->recoveredId, sender);
    if (const auto* add = dynamic_cast<const AddInventoryItemConfigCmdPacket*>(&packet); add != nullptr) {
        if (DynamicCast<Player>(&parent) == nullptr || !IsItemRecord(add->item.baseName))
            return false;
        const uint32_t id = add->item.objectId;
        if (id == 0 || ObjectManager::Get()->GetObject<Item>(id) != nullptr)
            return true;
        // Anything else under that id is never taken over; a new item gets an id of the sender's.
        return ObjectManager::Get()->GetObject(id) == nullptr && SenderMayCreateObject(parent, id, sender);
    }
    return true;
}

// Forging and recovery are a client's to ask for: what they take and charge
// is checked against the server's own view of the parent.
bool ConfigCmdServerTakesFromClient(const ConfigCmdPacket& packet)
{
    if (dynamic_cast<const CreateArtifactConfigCmdPacket*>(&packet) != nullptr ||
        dynamic_cast<const EnchanterRecoveryConfigCmdPacket*>(&packet) != nullptr)
        return true;
    return packet.MayComeFromClient();
}

// Commands for fixed items and strategic movement points: only the machine
// that owns the rules issues them, so a client takes them from the server
// and a server from itself, and from a client just what a quest may ask.
ReceivedCommandResult ApplyWorldObjectCommand(WorldObjectConfigCmdPacket& packet)
{
    if (gEngine == nullptr)
        return ReceivedCommandResult::Refused;
    // The caller has asked the class whether a server takes it from a client.
    const int sender = packet.GetSenderHostID();
    const bool fromOwner = gEngine->IsNetworkClient() ? sender == 0 : gEngine->IsNetworkServer() && sender >= 0;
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

// The server's arbitration of a pick-up: the first request for an item lying
// free in the world wins; nothing else is run or passed on.
ReceivedCommandResult ConfigCmdApplyServerPickUp(PickupItemConfigCmdPacket& packet, Character* parent)
{
    Item* item = ObjectManager::Get()->GetObject<Item>(packet.item.GetId());
    if (parent == nullptr || item == nullptr || !item->IsInWorld() || !item->IsPickupOk() ||
        parent->HasItem(item->GetObjectId()))
        return ReceivedCommandResult::Refused;
    if (!IsOwnLoopbackSender(packet.GetSenderHostID()) && !SenderControlsCharacter(*parent, packet.GetSenderHostID()))
        return ReceivedCommandResult::Refused;
    std::unique_ptr<ActorConfigCommand> command(packet.BuildCommand());
    if (command == nullptr)
        return ReceivedCommandResult::Refused;
    item->SetPickupOk(false);
    parent->LocalEnqueue(command.release());
    return ReceivedCommandResult::Applied;
}

// A spawn's places and ids are taken in pairs: a longer list's tail has no partner.
void ConfigCmdTrimSpawnLists(ConfigCmdPacket& packet)
{
    if (auto* spawn = dynamic_cast<SpawnObjectConfigCmdPacket*>(&packet); spawn != nullptr) {
        const std::size_t pairs = std::min(spawn->spawnCoords.size(), spawn->spawnIds.size());
        spawn->spawnCoords.resize(pairs);
        spawn->spawnIds.resize(pairs);
    }
}

} // namespace

bool ShouldRelayConfigCommand(ReceivedCommandResult result)
{
    return result == ReceivedCommandResult::Applied || result == ReceivedCommandResult::NoParent ||
           result == ReceivedCommandResult::Filtered;
}

ReceivedCommandResult ApplyReceivedConfigCommand(ConfigCmdPacket& packet)
{
    if (!packet.IsComplete())
        return ReceivedCommandResult::Unreadable;
    const int sender = packet.GetSenderHostID();
    // The server's own sends come back over its loopback: its rules decided them.
    const bool ownRules = IsOwnLoopbackSender(sender);
    // Checked before the parent is looked up: a server relays a command whose
    // parent it lacks, and must not relay one that no client may send.
    if (ConfigCmdOnServer() && !ownRules && !ConfigCmdServerTakesFromClient(packet))
        return ReceivedCommandResult::Refused;
    if (!ConfigCmdRecordsHold(packet))
        return ReceivedCommandResult::Refused;
    ConfigCmdTrimSpawnLists(packet);
    if (auto* worldObject = dynamic_cast<WorldObjectConfigCmdPacket*>(&packet); worldObject != nullptr)
        return ApplyWorldObjectCommand(*worldObject);
    Character* parent = ObjectManager::Get()->GetObject<Character>(packet.parent.GetId());
    if (auto* pickUp = dynamic_cast<PickupItemConfigCmdPacket*>(&packet); pickUp != nullptr && ConfigCmdOnServer())
        return ConfigCmdApplyServerPickUp(*pickUp, parent);
    if (parent == nullptr) {
        // Passed on only for what the sender may drive: a forged id is not relayed.
        return ownRules || SenderMayNameMissingObject(packet.parent.GetId(), sender) ? ReceivedCommandResult::NoParent
                                                                                     : ReceivedCommandResult::Refused;
    }
    if (!ownRules) {
        if (!SenderControlsCharacter(*parent, sender) || !ConfigCmdClaimsHold(packet, *parent) ||
            !ConfigCmdCreatedIdsHold(packet, *parent))
            return ReceivedCommandResult::Refused;
        if (ConfigCmdOnServer() && !ConfigCmdClientClaimsHold(packet, *parent))
            return ReceivedCommandResult::Refused;
        if (const auto* release = dynamic_cast<const ReleasePetConfigCmdPacket*>(&packet);
            release != nullptr && !parent->GetPetPen().HasPet(release->petId))
            return ReceivedCommandResult::Refused;
        if (const auto* removal = dynamic_cast<const RemoveInventoryItemConfigCmdPacket*>(&packet);
            removal != nullptr && ConfigCmdOnServer())
            NoteItemLeavingClientPlayer(*parent, removal->itemId);
    }
    std::unique_ptr<ActorConfigCommand> command(packet.BuildCommand());
    if (command == nullptr)
        return ReceivedCommandResult::Filtered;
    if (gEngine != nullptr && gEngine->IsNetworkClient())
        parent->Activate(true);
    parent->LocalEnqueue(command.release());
    return ReceivedCommandResult::Applied;
}

} // namespace GAME
