#include "Game/Protocol/ConfigCmdReceiver.h"

#include <memory>
#include <string>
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
bool ConfigCmdClaimsHold(const ConfigCmdPeerClaims& claims, Character& parent)
{
    for (const ConfigCmdItemClaim& claim : claims.items) {
        if (claim.itemId == 0 && claim.mayBeNone)
            continue;
        if (claim.inWorld) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(claim.itemId);
            if (item == nullptr || !item->IsInWorld() || parent.HasItem(claim.itemId))
                return false;
        } else if (!parent.HasItem(claim.itemId)) {
            return false;
        }
    }
    return !claims.releasesPet || parent.GetPetPen().HasPet(claims.petId);
}

// Whether every object the command creates may be made under its id.
bool ConfigCmdCreatedIdsHold(const std::vector<uint32_t>& ids, const Character& parent, int sender)
{
    for (const uint32_t id : ids)
        if (!SenderMayCreateObject(parent, id, sender))
            return false;
    return true;
}

bool ConfigCmdRecordIsOfKind(const std::string& path, ConfigCmdRecordKind kind)
{
    switch (kind) {
    case ConfigCmdRecordKind::Skill: return IsSkillRecord(path);
    case ConfigCmdRecordKind::SkillBuff: return IsSkillBuffRecord(path);
    case ConfigCmdRecordKind::Artifact: return IsArtifactRecord(path);
    case ConfigCmdRecordKind::Any: return IsKnownRecord(path);
    }
    return false;
}

// Record names that another machine makes this one load: each must name a
// record of the kind the command uses, or nothing where nothing is allowed.
bool ConfigCmdRecordsHold(const ConfigCmdPeerClaims& claims)
{
    for (const ConfigCmdRecordClaim& record : claims.records) {
        if (record.path->empty() && record.mayBeEmpty)
            continue;
        if (!ConfigCmdRecordIsOfKind(*record.path, record.kind))
            return false;
    }
    return true;
}

// An item a client adds to a parent's bags: for the sender's own player and
// made only from an item record; a new item gets an id of the sender's.
bool ConfigCmdAddedItemHolds(const ItemReplicaInfo& item, const Character& parent, int sender)
{
    if (DynamicCast<Player>(&parent) == nullptr || !IsItemRecord(item.baseName))
        return false;
    const uint32_t id = item.objectId;
    if (id == 0 || ObjectManager::Get()->GetObject<Item>(id) != nullptr)
        return true;
    // Anything else under that id is never taken over.
    return ObjectManager::Get()->GetObject(id) == nullptr && SenderMayCreateObject(parent, id, sender);
}

// What a server asks of a client's word beyond what any receiver asks: a
// forge is paid at the formula's own price with items that exist here, what
// the server makes for the command gets a fresh id of the sender's, and an
// added item holds up.
bool ConfigCmdClientClaimsHold(const ConfigCmdPeerClaims& claims, Character& parent, int sender)
{
    if (claims.paysFormula) {
        const auto* formula = ObjectManager::Get()->GetObject<ItemArtifactFormula>(claims.formulaId);
        if (formula == nullptr || formula->GetCreationCost() < 0 ||
            claims.cost != static_cast<uint32_t>(formula->GetCreationCost()))
            return false;
    }
    for (const uint32_t id : claims.existingItems)
        if (id != 0 && ObjectManager::Get()->GetObject<Item>(id) == nullptr)
            return false;
    if (!ConfigCmdCreatedIdsHold(claims.clientCreatedIds, parent, sender))
        return false;
    return claims.addedItem == nullptr || ConfigCmdAddedItemHolds(*claims.addedItem, parent, sender);
}

// Commands for fixed items and strategic movement points: only the machine
// that owns the rules issues them, so a client takes them from the server
// and a server from itself, and from a client just what a quest may ask.
ReceivedCommandResult ApplyWorldObjectCommand(const ConfigCmdPacket& packet)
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
ReceivedCommandResult ConfigCmdApplyServerPickUp(const ConfigCmdPacket& packet, const ConfigCmdPeerClaims& claims,
                                                 Character* parent)
{
    const uint32_t itemId = claims.items.empty() ? 0 : claims.items.front().itemId;
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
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
    ConfigCmdPeerClaims claims;
    packet.GetPeerClaims(claims);
    const int sender = packet.GetSenderHostID();
    // The server's own sends come back over its loopback: its rules decided them.
    const bool ownRules = IsOwnLoopbackSender(sender);
    // Checked before the parent is looked up: a server relays a command whose
    // parent it lacks, and must not relay one that no client may send.
    if (ConfigCmdOnServer() && !ownRules && claims.issuer == ConfigCmdIssuer::RulesOwner)
        return ReceivedCommandResult::Refused;
    if (!ConfigCmdRecordsHold(claims))
        return ReceivedCommandResult::Refused;
    if (claims.parentKind == ConfigCmdParentKind::WorldObject)
        return ApplyWorldObjectCommand(packet);
    Character* parent = ObjectManager::Get()->GetObject<Character>(packet.parent.GetId());
    if (claims.parentKind == ConfigCmdParentKind::PickUp && ConfigCmdOnServer())
        return ConfigCmdApplyServerPickUp(packet, claims, parent);
    if (parent == nullptr) {
        // Passed on only for what the sender may drive: a forged id is not relayed.
        return ownRules || SenderMayNameMissingObject(packet.parent.GetId(), sender) ? ReceivedCommandResult::NoParent
                                                                                     : ReceivedCommandResult::Refused;
    }
    if (!ownRules) {
        if (!SenderControlsCharacter(*parent, sender) || !ConfigCmdClaimsHold(claims, *parent) ||
            !ConfigCmdCreatedIdsHold(claims.createdIds, *parent, sender))
            return ReceivedCommandResult::Refused;
        if (ConfigCmdOnServer() && !ConfigCmdClientClaimsHold(claims, *parent, sender))
            return ReceivedCommandResult::Refused;
        if (claims.leavingItemId != 0 && ConfigCmdOnServer())
            NoteItemLeavingClientPlayer(*parent, claims.leavingItemId);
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
