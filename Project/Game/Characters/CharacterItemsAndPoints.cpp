/*
 * Handles what a character carries, wears and gains: items moving between inventory and equipment,
 * relics and potions being used, hits counted for the play statistics, base attributes raised and
 * lowered, and skill calls passed to the skill manager. Attaching takes an item out of the
 * inventory and detaching puts it back, so an item is listed on one side at a time. Items are
 * passed around by id and resolved through ObjectManager when their data is needed. Both moves
 * raise changeOfEquipment, which stays set until it is read.
 */
#include "Game/Characters/Character.h"

#include <utility>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/Armor.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

// ---- Items ----

void Character::UseInventoryItem(unsigned itemId, bool consume)
{
    OneShot* item = ObjectManager::Get()->GetObject<OneShot>(itemId);
    if (item == nullptr)
        return;
    // Using and counting the item need the live object, so both come before it is destroyed.
    item->Use(this);
    playStats.IncrementPotion(item);
    if (consume) {
        // The id leaves the inventory before the object goes, so no entry is left naming a
        // destroyed item.
        inventory.RemoveItemFromInventory(itemId);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
}

void Character::UseRelic(unsigned relicId, unsigned targetItemId)
{
    ItemRelic* relic = ObjectManager::Get()->GetObject<ItemRelic>(relicId);
    Item* target = ObjectManager::Get()->GetObject<Item>(targetItemId);
    if (relic == nullptr || target == nullptr)
        return;
    // True only if this character is the one the game engine names as its player; without a game
    // engine it is false.
    const bool byPlayer = gGameEngine != nullptr && gGameEngine->GetPlayerId() == GetObjectId();
    relic->UseRelicOn(target, byPlayer);
    // Read after the use, which can change it. A relic at level 0 is spent, so it is taken away
    // and destroyed; with any other level it stays where it is.
    if (relic->GetRelicLevel() == 0) {
        TakeItemFromCharacter(relicId);
        ObjectManager::Get()->DestroyObjectEx(relic, __FILE__, __LINE__);
    }
}

void Character::GiveItemToCharacter(Item* item)
{
    if (item != nullptr)
        inventory.AddItemToInventory(item->GetObjectId(), true);
}

void Character::TakeItemFromCharacter(unsigned itemId)
{
    // Detaching moves a worn item into the inventory, so the removal that follows finds it whether
    // it was worn or carried. In the reverse order a worn item would end up in the inventory
    // instead of leaving the character.
    DetachItemAction(itemId);
    inventory.RemoveItemFromInventory(itemId);
    NotifyControllerItemRemovedFromInventory(itemId);
}

void Character::TakeItemFromCharacter(const std::string& itemRecord)
{
    ObjectManager* objects = ObjectManager::Get();
    // Compares record paths, so every copy made from the record matches. An id without an object
    // does not match.
    const auto matches = [&](unsigned id) {
        const Object* item = objects->GetObject(id);
        return item != nullptr && IsSamePath(item->GetObjectName(), itemRecord);
    };
    // The ids are collected before any item is taken, because taking one changes the very lists
    // these loops walk.
    std::vector<unsigned> taken;
    for (const EquipManagerContainer& worn : GetAttachedItems())
        if (matches(worn.itemId))
            taken.push_back(worn.itemId);
    for (unsigned id : taken)
        TakeItemFromCharacter(id);
    // The worn matches have already left the character, so the list is emptied to keep the second
    // pass from taking them twice.
    taken.clear();
    for (unsigned id : inventory.GetInventoryItems())
        if (matches(id))
            taken.push_back(id);
    for (unsigned id : taken)
        TakeItemFromCharacter(id);
}

void Character::AttachItemAction(unsigned itemId, EquipLocations location)
{
    // Taken out of the inventory before it is worn, so that it is not listed on both sides.
    inventory.RemoveItemFromInventory(itemId);
    combatManager.AttachItemAction(itemId, location);
    // An attack in progress began with the former equipment, so it is stopped. A dead character,
    // or one doing something else, is not interrupted.
    if (IsAlive() && actionState == Character_ActionStateAttack)
        CharacterStop();
    changeOfEquipment = true;
}

void Character::DetachItemAction(unsigned itemId)
{
    // Leaving early for an item that is not worn lets TakeItemFromCharacter call this for any id,
    // without adding the item to the inventory or reporting a change.
    if (!combatManager.GetEquipManager().HasItem(itemId))
        return;
    // The mirror of AttachItemAction: the item leaves its slot first and then goes into the
    // inventory.
    combatManager.DetachItemAction(itemId);
    inventory.AddItemToInventory(itemId, true);
    if (IsAlive() && actionState == Character_ActionStateAttack)
        CharacterStop();
    changeOfEquipment = true;
}

void Character::AttachItem(Item* item, EquipLocations location)
{
    if (item != nullptr)
        AttachItemAction(item->GetObjectId(), location);
}

bool Character::GetChangeOfEquipmentNotification()
{
    // Reading clears the flag, so one caller gets each notification, and several changes between
    // two reads are reported as one.
    return std::exchange(changeOfEquipment, false);
}

bool Character::HasItem(unsigned itemId) const
{
    return inventory.IsItemInInventory(itemId) || combatManager.GetEquipManager().HasItem(itemId);
}

bool Character::HasItem(const std::string& record) const
{
    if (inventory.IsItemInInventory(record))
        return true;
    ObjectManager* objects = ObjectManager::Get();
    // Worn items are known here only by id, so each is resolved and its record path compared.
    for (const EquipManagerContainer& worn : GetAttachedItems())
        if (const Object* item = objects->GetObject(worn.itemId); item != nullptr && IsSamePath(item->GetObjectName(), record))
            return true;
    return false;
}

bool Character::HasItem(const std::string& baseName, const std::vector<std::string>& prefixNames,
                        const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    return inventory.HasItemInInventory(baseName, prefixNames, suffixNames, completeOnly) ||
           combatManager.GetEquipManager().HasItemEquipped(baseName, prefixNames, suffixNames, completeOnly);
}

int Character::GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                            const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    // Carried and worn items are counted separately and added, so two in the inventory and one
    // worn give 3. Attaching an item moves it from one count to the other and leaves the sum
    // unchanged.
    return inventory.GetItemCount(baseName, prefixNames, suffixNames, completeOnly) +
           combatManager.GetEquipManager().GetItemCount(baseName, prefixNames, suffixNames, completeOnly);
}

void Character::GetInventoryReplica(std::vector<InventoryReplica>& out) const
{
    ObjectManager* objects = ObjectManager::Get();
    // An id whose item cannot be found adds no entry. Entries are appended, so whatever the
    // caller's vector held is kept.
    const auto add = [&](unsigned id, EquipLocations location) {
        const Item* item = objects->GetObject<Item>(id);
        if (item == nullptr)
            return;
        InventoryReplica entry;
        item->GetItemReplicaInfo(entry.info);
        entry.location = location;
        out.push_back(entry);
    };
    // Carried items are marked with EquipLocations_None, the value SetInventoryReplica tests to
    // decide what to equip.
    for (unsigned id : inventory.GetInventoryItems())
        add(id, EquipLocations_None);
    for (const EquipManagerContainer& worn : GetAttachedItems())
        add(worn.itemId, worn.location);
}

void Character::SetInventoryReplica(const std::vector<InventoryReplica>& entries)
{
    for (const InventoryReplica& entry : entries) {
        Item* item = Item::CreateItem(entry.info);
        // An entry that yields no item is skipped, and the remaining entries are still restored.
        if (item == nullptr)
            continue;
        // Every item goes into the inventory first, even one that will be worn, because
        // AttachItemAction takes it out again. Items the character already has are not cleared
        // beforehand.
        inventory.AddItemToInventory(item->GetObjectId(), true);
        if (entry.location != EquipLocations_None)
            AttachItemAction(item->GetObjectId(), entry.location);
    }
}

// ---- The combat manager's view of the character's equipment ----

const std::vector<EquipManagerContainer>& CombatManager::GetAttachedItems() const
{
    // This and the forwarding methods below rely on equip being set before they are called.
    return equip->GetAttachedItems();
}

void CombatManager::AttachItemAction(unsigned itemId, EquipLocations location)
{
    equip->AttachItemAction(itemId, location);
}

void CombatManager::DetachItemAction(unsigned itemId)
{
    equip->DetachItemAction(itemId);
}

EquipManager_HandState CombatManager::GetHandState() const
{
    return equip->GetHandState();
}

unsigned CombatManager::GetRightHandWeapon() const
{
    return equip->GetRightHandWeapon();
}

unsigned CombatManager::GetLeftHandWeapon() const
{
    return equip->GetLeftHandWeapon();
}

unsigned CombatManager::GetEquipmentArmorId() const
{
    return equip->GetBodyArmor();
}

// ---- What a hit asks of the worn items and the play statistics ----

CombatShield Character::GetCombatShield() const
{
    CombatShield shield;
    const auto* item = ObjectManager::Get()->GetObject<WeaponArmor_Shield>(equipment.GetLeftHandShield());
    // Without a shield the default-constructed value is returned, and PlayShieldBlockSound tests
    // its item before playing.
    if (item == nullptr)
        return shield;
    shield.item = item;
    shield.blockChance = item->GetShieldBlockChance();
    shield.defense = item->GetShieldDefense();
    shield.absorption = item->GetShieldAbsorption();
    shield.recoveryTime = item->GetShieldRecoveryTime();
    return shield;
}

void Character::PlayShieldBlockSound(const CombatShield& shield) const
{
    if (shield.item != nullptr)
        shield.item->PlayBlockSound(GetCoords().GetOrigin());
}

void Character::PlayArmorImpactSound() const
{
    if (const auto* armor = ObjectManager::Get()->GetObject<Armor>(equipment.GetBodyArmor()))
        armor->PlayImpactSound(GetCoords().GetOrigin());
}

void Character::CountAttackMissed(Character* attacker)
{
    // A miss counts for both sides, but the attacker may be null, in which case only this
    // character's statistics change.
    if (attacker != nullptr)
        attacker->playStats.IMissed();
    playStats.IWasMissed();
}

void Character::CountDamageDealt(const CombatAttributeAccumulator& hit, float racialBonusDamage, bool critical,
                                 Character& victim)
{
    // Damage is tallied only when the character dealing it is a player.
    if (DynamicCast<Player>(this) == nullptr)
        return;
    // Each type is asked for its immediate and its lasting total, and the two are tallied
    // separately under the same type. A hit with 40 fire at once and 15 over time adds 40 and then
    // 15 to fire; zero totals add nothing.
    for (int type = 0; type < kCombatAttributeTypeCount; ++type) {
        float absolute = 0.0f;
        float overTime = 0.0f;
        hit.GetTotalDamageType(absolute, overTime, static_cast<CombatAttributeType>(type));
        if (absolute != 0.0f)
            playStats.TallyDamageInflicted(absolute, PlayStatsDamageType{1, static_cast<CombatAttributeType>(type)});
        if (overTime != 0.0f)
            playStats.TallyDamageInflicted(overTime, PlayStatsDamageType{1, static_cast<CombatAttributeType>(type)});
    }
    // The racial bonus is passed in separately and belongs to no single attribute type, so it gets
    // a key of its own.
    if (racialBonusDamage != 0.0f)
        playStats.TallyDamageInflicted(racialBonusDamage, PlayStatsDamageType{4, CombatAttributeType_Unknown});
    // Recorded for both sides. Because of the player test at the top, the victim's count rises
    // here only for critical hits dealt by players.
    if (critical) {
        playStats.InflictCriticalHit();
        victim.playStats.ReceiveCriticalHit();
    }
}

void Character::CountStrikeBackDealt(float damage, int kind)
{
    // The caller supplies the kind that goes into the key, since the damage carries no attribute
    // type.
    if (DynamicCast<Player>(this) != nullptr)
        playStats.TallyDamageInflicted(damage, PlayStatsDamageType{kind, CombatAttributeType_Unknown});
}

// ---- Item sets ----

int Character::GetNumberOfItemsInSet(const std::string& setRecord) const
{
    const auto found = itemSets.find(setRecord);
    // An unknown set counts as 0 items, the same answer as a known set with an empty list.
    return found != itemSets.end() ? static_cast<int>(found->second.size()) : 0;
}

std::vector<std::string> Character::GetItemsInSet(const std::string& setRecord) const
{
    const auto found = itemSets.find(setRecord);
    // Returned by value, so the caller may change the list without touching itemSets.
    return found != itemSets.end() ? found->second : std::vector<std::string>();
}

// ---- Base attributes ----

void Character::IncrementBaseStrength()
{
    // The step size comes from levelControl, and the matching decrement negates the same value.
    // With an increment of 4 the pair adds 4 and takes 4 away again, as long as the increment has
    // not changed in between.
    bio.IncrementBaseAttribute(CharAttributeType_Strength, static_cast<float>(levelControl.GetStrengthIncrement()));
}

void Character::DecrementBaseStrength()
{
    // The sign is applied after the cast, so the negation is done in float whatever integer type
    // the increment has.
    bio.IncrementBaseAttribute(CharAttributeType_Strength, -static_cast<float>(levelControl.GetStrengthIncrement()));
}

void Character::IncrementBaseDexterity()
{
    bio.IncrementBaseAttribute(CharAttributeType_Dexterity, static_cast<float>(levelControl.GetDexterityIncrement()));
}

void Character::DecrementBaseDexterity()
{
    bio.IncrementBaseAttribute(CharAttributeType_Dexterity,
                               -static_cast<float>(levelControl.GetDexterityIncrement()));
}

void Character::IncrementBaseIntelligence()
{
    bio.IncrementBaseAttribute(CharAttributeType_Intelligence,
                               static_cast<float>(levelControl.GetIntelligenceIncrement()));
}

void Character::DecrementBaseIntelligence()
{
    bio.IncrementBaseAttribute(CharAttributeType_Intelligence,
                               -static_cast<float>(levelControl.GetIntelligenceIncrement()));
}

void Character::IncrementBaseLife()
{
    bio.IncrementBaseAttribute(CharAttributeType_Life, static_cast<float>(levelControl.GetLifeIncrement()));
}

void Character::IncrementBaseLife(int amount)
{
    // Here the caller's amount replaces the step from levelControl, and a negative amount lowers
    // the attribute.
    bio.IncrementBaseAttribute(CharAttributeType_Life, static_cast<float>(amount));
}

void Character::DecrementBaseLife()
{
    bio.IncrementBaseAttribute(CharAttributeType_Life, -static_cast<float>(levelControl.GetLifeIncrement()));
}

void Character::IncrementBaseMana()
{
    bio.IncrementBaseAttribute(CharAttributeType_Mana, static_cast<float>(levelControl.GetManaIncrement()));
}

void Character::IncrementBaseMana(int amount)
{
    bio.IncrementBaseAttribute(CharAttributeType_Mana, static_cast<float>(amount));
}

void Character::DecrementBaseMana()
{
    bio.IncrementBaseAttribute(CharAttributeType_Mana, -static_cast<float>(levelControl.GetManaIncrement()));
}

// ---- Skills ----

void Character::CreateProjectile(unsigned reference, unsigned weaponId, const WorldCoords& origin, unsigned targetId,
                                 const WorldVec3& point, unsigned projectileId, unsigned seed, int hitIteration)
{
    skillManager.CreateProjectile(reference, weaponId, origin, targetId, point, projectileId, seed, hitIteration);
}

void Character::SkillSpawnObject(unsigned reference, const WorldCoords& origin, unsigned targetId,
                                 const std::vector<WorldCoords>& places, const std::vector<unsigned>& spawnIds,
                                 unsigned value)
{
    skillManager.SkillSpawnObject(reference, origin, targetId, places, spawnIds, value);
}

void Character::SkillStateUpdateCommand(unsigned reference, const SkillState& state)
{
    skillManager.SkillStateUpdateCommand(reference, state);
}

void Character::SkillActiveStateUpdateCommand(unsigned reference, const SkillActiveState& state)
{
    skillManager.SkillActiveStateUpdateCommand(reference, state);
}

void Character::SkillTargetResult(unsigned reference, const std::vector<unsigned>& targets, const WorldCoords& origin,
                                  unsigned seed, unsigned weaponId, bool useWeapon, int hitIteration)
{
    skillManager.SkillTargetResult(reference, targets, origin, seed, weaponId, useWeapon, hitIteration);
}

// Any missing piece is enough for true: no engine, a game without networking, or no shim to send
// through.
bool Character::RunsCommandsAtOnce() const
{
    // As Actor::Enqueue decides: only a networked game with its shim sends.
    return gEngine == nullptr || !gEngine->IsNetworkEnabled() || gEngine->GetNetworkShim() == nullptr;
}

void Character::CreateRemoveSkillBuff(unsigned skillId, const std::string& record, unsigned level,
                                      const std::string& record2, unsigned level2, const std::string& record3,
                                      unsigned level3, int timeToLive, unsigned casterId)
{
    // The bio is marked before the skill manager is called, on every call, whether the buff is
    // being created or removed.
    bio.BioIsTainted();
    skillManager.CreateRemoveSkillBuff(skillId, record, level, record2, level2, record3, level3, timeToLive,
                                       casterId);
}

void Character::ActivateSkill(unsigned reference, const Name& callback, unsigned targetId, const WorldVec3& point)
{
    skillManager.ActivateSkill(reference, callback, targetId, point);
}

// ---- Sounds, orders and quest events ----

void Character::OnPlayNetSound(unsigned index)
{
    // The index comes from a command, so it is checked against this character's own list. With
    // three registered sounds, 0 to 2 are accepted, while 3 is logged and dropped.
    if (index >= netSounds.size()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "%s received config cmd to play an invalid Net Sound.", GetObjectName());
        return;
    }
    // Played directly, because going through PlayNetSound would enqueue another command.
    if (SoundPak* pak = ObjectManager::Get()->GetObject<SoundPak>(netSounds[index]); pak != nullptr)
        pak->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::RequestAttack(unsigned requesterId, unsigned targetId)
{
    // Without an AI controller the request is dropped silently, as it is in RequestMove.
    if (ControllerAI* controller = GetAIController(); controller != nullptr)
        controller->RequestAttack(requesterId, targetId);
}

void Character::RequestMove(unsigned requesterId, const WorldVec3& point)
{
    if (ControllerAI* controller = GetAIController(); controller != nullptr)
        controller->RequestMove(requesterId, point);
}

void Character::SendQuestMoveCompletedEvent(const std::string& tag) const
{
    // The event is a local object sent by address, so receivers must copy whatever they want to
    // keep after this method returns. The tag identifies the order, and the object name tells
    // which record completed it.
    GameEvent_MoveCompleted event;
    event.tag = tag;
    event.objectName = GetObjectName();
    EventManager::Get()->Send(&event, kMoveCompletedEventId);
}

void Character::SendQuestAnimationCompletedEvent(const std::string& tag) const
{
    GameEvent_AnimationCompleted event;
    event.tag = tag;
    event.objectName = GetObjectName();
    // Sent under its own event id, so listeners for finished moves and for finished animations are
    // addressed separately.
    EventManager::Get()->Send(&event, kAnimationCompletedEventId);
}

} // namespace GAME
