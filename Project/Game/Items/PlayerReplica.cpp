/*
 * Copies a hero's state through a packet, and keeps a second hero, the paper doll, dressed like
 * the first. WriteReplicationData gathers the state into a record. On the other side
 * ReadReplicationData parks a complete record in pendingReplica, and ApplyReplicationData later
 * uses it up. The doll lives in a region of its own, and paperDollItems pairs each mirrored item's
 * id with its copy's id, so that attaching or detaching on the hero can be repeated on the doll.
 */
#include "Game/Items/Player.h"

#include <algorithm>
#include <limits>

#include "Engine/Math/ABBox.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerReplicaRecord.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/WeaponArmor.h"

namespace GAME {

void Player::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    PlayerReplicaRecord record;
    record.name = playerName;
    record.coords = GetCoords();
    GetCharacterBio().GetCurrentBioStats(record.bio);
    // Set after GetCurrentBioStats, so these values replace whatever it left in the same fields.
    // The cut to whole numbers also bounds them to what the packet can carry.
    record.bio.currentLife = PlayerReplicaRecord::Truncate(GetCharacterBio().GetCurrentLife());
    record.bio.currentMana = PlayerReplicaRecord::Truncate(GetCharacterBio().GetCurrentMana());
    record.bio.tainted = GetCharacterBio().GetTaintedBio();
    record.team = GetTeam();
    record.level = GetCharLevel();
    record.experience = GetExperiencePoints();
    record.money = GetCurrentMoney();
    record.texture = playerTexture;
    GetDurationDamageManager().GetDamageReplica(record.damage);
    GetDurationDamageManager().GetFixedDamageReplica(record.fixedDamage);
    record.skills.TakeFrom(GetSkillManager());
    GetInventoryReplica(record.inventory);
    record.actionState = static_cast<uint32_t>(GetActionState());
    record.moving = IsMoving();
    // The target travels just for a moving hero, matching the condition in the record's Write. The
    // attack position is fetched because the call demands it, and is not sent.
    if (record.moving) {
        record.pathTarget = GetPathTarget();
        unsigned targetId = 0;
        unsigned skillId = 0;
        WorldVec3 position;
        GetCurrentAttackTarget(targetId, position, skillId);
        record.targetId = targetId;
        record.targetSkill = skillId;
    }
    record.Write(buffer);
}

void Player::ReadReplicationData(NetPacketInBuffer& buffer)
{
    // A replica still waiting is dropped first, so a failed read leaves nothing to apply, not even
    // the older data.
    pendingReplica.reset();
    auto record = std::make_unique<PlayerReplicaRecord>();
    // Data that came short is never applied in part.
    if (record->Read(buffer, freshItemIds))
        pendingReplica = std::move(record);
}

void Player::ApplyReplicationData()
{
    if (pendingReplica == nullptr)
        return;
    // Taking the record out of the member makes this a one-time step: a second call finds null and
    // returns.
    std::unique_ptr<PlayerReplicaRecord> record = std::move(pendingReplica);
    playerName = record->name;
    SetSpawnPoint(record->coords);
    GetCharacterBio().RestoreCurrentBioStats(record->bio, true);
    // A sender without a team leaves this hero's team unchanged.
    if (record->team.IsInitialized())
        SetTeam(record->team);
    GetDurationDamageManager().SetDamageReplica(record->damage);
    GetDurationDamageManager().SetFixedDamageReplica(record->fixedDamage);
    record->skills.Apply(GetSkillManager());
    // CreatePaperDoll sets this flag around its CreateCopy call to choose whether the doll is
    // dressed.
    if (equipmentReplication)
        SetInventoryReplica(record->inventory);
    GetLevelControl().SetLevel(record->level);
    GetLevelControl().SetExperience(record->experience);
    // The purse is emptied before the amount is added, so it ends at the record's sum. With 50
    // held and 80 in the record it goes to 0, then to 80.
    SubtractMoney(GetCurrentMoney());
    AddMoney(record->money);
    playerTexture = record->texture;
    ResetPlayerTexture();
    // Comes last, once the other state is in place. If the sender stood still, the target fields
    // were not read from the packet and keep the values a new record starts with.
    SetInitialStateInfo(static_cast<Character_ActionState>(record->actionState), record->pathTarget, record->targetId,
                        record->targetSkill);
}

// ---- Copies and the paper doll ----

void Player::DestroyPaperDoll()
{
    if (paperDollRegion == nullptr)
        return;
    // The doll was made here: it goes with its region, unless the object
    // manager already took it (everything torn down at once).
    std::vector<Object*> live;
    // The doll pointer may outlive the doll, so it is compared with the live objects by address
    // and not followed until it is found among them.
    ObjectManager::Get()->GetObjectList(live);
    if (paperDoll != nullptr && std::find(live.begin(), live.end(), paperDoll) != live.end()) {
        // The doll leaves the region before it is destroyed, and the region is deleted last,
        // because the doll stands in it.
        paperDollRegion->RemoveEntity(paperDoll);
        ObjectManager::Get()->DestroyObjectEx(paperDoll, __FILE__, __LINE__);
    }
    paperDoll = nullptr;
    paperDollItems.clear();
    delete paperDollRegion;
    paperDollRegion = nullptr;
}

void Player::CreatePaperDoll(bool withEquipment)
{
    ++paperDollCount;
    DestroyPaperDoll();
    // Repeated here because DestroyPaperDoll returns early, clearing nothing, when there is no
    // region.
    paperDoll = nullptr;
    paperDollItems.clear();
    paperDollRegion = new Region(ABBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(20.0f, 20.0f, 20.0f)));
    const bool replicateEquipment = equipmentReplication;
    equipmentReplication = withEquipment;
    Player* copy = CreateCopy();
    equipmentReplication = replicateEquipment;
    equipmentReplication = true;
    // A failed copy leaves the new region without a doll. The next create or destroy deletes it.
    if (copy == nullptr)
        return;
    paperDoll = copy;
    if (withEquipment) {
        const EquipManager& mine = GetCombatManager().GetEquipManager();
        const EquipManager& dolls = copy->GetCombatManager().GetEquipManager();
        // Pairs each worn item with the doll's item at the same location: 101 in the right hand
        // and 205 in the doll's right hand become (101, 205). The none_of test keeps a doll item
        // from being paired twice, and a worn item without a counterpart gets no pair.
        for (const EquipManagerContainer& worn : mine.GetAttachedItems()) {
            if (worn.itemId == 0)
                continue;
            for (const EquipManagerContainer& dressed : dolls.GetAttachedItems())
                if (dressed.location == worn.location && dressed.itemId != 0 &&
                    std::none_of(paperDollItems.begin(), paperDollItems.end(),
                                 [&](const auto& pair) { return pair.second == dressed.itemId; })) {
                    paperDollItems.emplace_back(worn.itemId, dressed.itemId);
                    break;
                }
        }
    }
    paperDollRegion->AddEntity(copy, WorldCoords(paperDollRegion, Coords()), true);
    // Sets the doll idling through its own controller; a copy without one is merely placed.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerBaseCharacter>(copy->GetControllerId()))
        controller->LocalHandleAction(new LongIdleAction(copy->GetObjectId()));
    // Only the hero itself carries a light.
    copy->RemoveLight();
}

// Detaches the light from its parent, then destroys it. The id is cleared even if the object was
// already gone, so calling this again does nothing.
void Player::RemoveLight()
{
    if (lightId == 0)
        return;
    if (Entity* light = ObjectManager::Get()->GetObject<Entity>(lightId)) {
        if (Entity* parent = light->GetParent())
            parent->Detach(light);
        ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
    }
    lightId = 0;
}

// Hands the doll to the caller, who must see to it from then on: it is out of the region and
// forgotten here, so DestroyPaperDoll will not destroy it. The empty region stays until the doll
// is next created or destroyed. Returns null when there is no doll.
Player* Player::StealPaperDoll()
{
    Player* doll = paperDoll;
    if (doll != nullptr && paperDollRegion != nullptr)
        paperDollRegion->RemoveEntity(doll);
    paperDoll = nullptr;
    paperDollItems.clear();
    return doll;
}

void Player::AttachItemAction(unsigned itemId, EquipLocations location)
{
    Character::AttachItemAction(itemId, location);
    if (paperDoll != nullptr && paperDollRegion != nullptr && itemId != 0) {
        // The doll wears a copy, not the hero's item. The pair is noted for DetachItemAction, and
        // the copy enters the doll's inventory before it is put on. The doll runs this same
        // method, which goes no further unless it has a doll itself.
        if (Entity* copy = CreateCopy(itemId)) {
            paperDollItems.emplace_back(itemId, copy->GetObjectId());
            paperDoll->GetInventory().AddItemToInventory(copy->GetObjectId(), true);
            paperDoll->AttachItemAction(copy->GetObjectId(), location);
        }
    }
    if (const auto* shield = ObjectManager::Get()->GetObject<WeaponArmor_Shield>(itemId))
        GetPlayStats().SetShieldBlockChance(shield->GetShieldBlockChance());
}

void Player::DetachItemAction(unsigned itemId)
{
    Character::DetachItemAction(itemId);
    if (paperDoll != nullptr && itemId != 0) {
        const auto found = std::find_if(paperDollItems.begin(), paperDollItems.end(),
                                        [&](const auto& pair) { return pair.first == itemId; });
        if (found != paperDollItems.end()) {
            // Read before the erase, which invalidates the iterator.
            const uint32_t copyId = found->second;
            paperDollItems.erase(found);
            // Undoes the attach in reverse: off the doll, out of its inventory, and then
            // destroyed, since the copy was made just for the doll.
            paperDoll->DetachItemAction(copyId);
            paperDoll->GetInventory().RemoveItemFromInventory(copyId);
            if (Object* copy = ObjectManager::Get()->GetObject<Object>(copyId))
                ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        }
    }
    if (ObjectManager::Get()->GetObject<WeaponArmor_Shield>(itemId) != nullptr)
        GetPlayStats().DisableShieldBlockChance();
}

} // namespace GAME
