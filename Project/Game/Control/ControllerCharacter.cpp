/*
 * Turns requests made of a controller into work on the character it is attached to. The character
 * is looked up by id on each request, never kept as a pointer, so a request made after it is gone
 * ends quietly. Equipment, inventory and attribute changes are mostly queued on the character as
 * commands carrying its id, while teleporting and making an item act on it directly. The per-frame
 * update separately drives the periodic equipment refresh.
 */
#include "Game/Control/ControllerCharacter.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCharacter, ControllerBaseCharacter)

void ControllerCharacter::PostParentAttached()
{
    // The equipment works with ids: the parent is the character, and the controller is this object
    // itself. Both are handed over here because the parent id is only known once the attachment
    // has happened.
    ControllerBaseCharacter::PostParentAttached();
    equipment.SetParent(GetParentId());
    equipment.SetController(GetObjectId());
}

void ControllerCharacter::Update(int ms)
{
    ControllerBaseCharacter::Update(ms);
    equipmentRefreshCountdown -= ms;
    // The countdown starts at 0, so the first frame already refreshes. It restarts from the full
    // period and drops any overshoot: with 100 ms frames it runs 250, 150, 50, -50, so the refresh
    // comes after 300 ms, and one long frame gives one refresh, not several.
    if (equipmentRefreshCountdown <= 0) {
        equipmentRefreshCountdown = kEquipmentRefreshPeriod;
        equipment.AttributesHaveChanged();
    }
}

void ControllerCharacter::Teleport(const WorldCoords& where)
{
    // Sent before the lookup, so the message goes out even when the character does not exist here.
    // It carries the place as requested, not the point moved to the floor below.
    if (gGameEngine != nullptr)
        gGameEngine->SendTeleportedPosition(GetParentId(), where);
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    WorldVec3 point = where.GetOrigin();
    // Where the floor cannot be found the height given is kept.
    if (!point.TranslateToFloor(Vec3()) && gEngine != nullptr)
        gEngine->Log(LogPriorityError, "Could Not Translate To Floor");
    character->SetPathPosition(point);
}

Item* ControllerCharacter::CreateItemInInventory(const std::string& recordName)
{
    // The character is checked before anything is created, so a missing one cannot leave behind an
    // item without an inventory.
    Character* character = GetCharacter();
    if (character == nullptr)
        return nullptr;
    Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(recordName);
    if (item == nullptr)
        return nullptr;
    // Added directly, not through a queued command. The outcome is not read, so a non-null return
    // means the item was made and says nothing more about the inventory.
    character->GetInventory().AddItemToInventory(item->GetObjectId(), true);
    return item;
}

void ControllerCharacter::SendEquipAttachAction(uint32_t itemId, EquipLocations location)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new AttachItemConfigCmd(GetParentId(), itemId, location));
}

void ControllerCharacter::SendEquipDetachAction(uint32_t itemId)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DetachItemConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::PickupItem(uint32_t itemId)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new CharPickUpConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::SendRemoveItemFromInventory(uint32_t itemId)
{
    // Id 0 stands for no item and is dropped before a command is built.
    if (itemId == 0)
        return;
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new RemoveInventoryItemConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::SendAddItemToInventory(uint32_t itemId)
{
    if (itemId == 0)
        return;
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new AddInventoryItemConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::SendDropItemRandom(uint32_t itemId)
{
    if (itemId == 0)
        return;
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    // The copy is made from the item's id before the removal is queued, while the item is still in
    // the inventory.
    if (gGameEngine != nullptr)
        gGameEngine->CreateItemCopy(character->GetCoords(), itemId);
    character->Enqueue(new RemoveInventoryItemConfigCmd(GetParentId(), itemId));
}

namespace {

bool IsNetworkClient()
{
    // Without an engine this answers false, so the gifts of life and mana go ahead as they would
    // on a machine that owns the rules.
    return gEngine != nullptr && gEngine->IsNetworkClient();
}

} // namespace

void ControllerCharacter::IncrementCharacterStrength()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseStrengthConfigCmd(GetParentId()));
}

void ControllerCharacter::IncrementCharacterIntelligence()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseIntelligenceConfigCmd(GetParentId()));
}

void ControllerCharacter::IncrementCharacterDexterity()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseDexterityConfigCmd(GetParentId()));
}

void ControllerCharacter::IncrementCharacterLife()
{
    // No amount is passed, which marks this as the increment bought with a point; the overload
    // taking an amount is the free gift and has its own guards.
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseLifeConfigCmd(GetParentId()));
}

void ControllerCharacter::IncrementCharacterMana()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseManaConfigCmd(GetParentId()));
}

void ControllerCharacter::DecrementCharacterStrength()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DecrementBaseStrengthConfigCmd(GetParentId()));
}

void ControllerCharacter::DecrementCharacterIntelligence()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DecrementBaseIntelligenceConfigCmd(GetParentId()));
}

void ControllerCharacter::DecrementCharacterDexterity()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DecrementBaseDexterityConfigCmd(GetParentId()));
}

void ControllerCharacter::DecrementCharacterLife()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DecrementBaseLifeConfigCmd(GetParentId()));
}

void ControllerCharacter::DecrementCharacterMana()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new DecrementBaseManaConfigCmd(GetParentId()));
}

void ControllerCharacter::IncrementCharacterLife(int amount)
{
    // Amount 0 on the wire is the point-bought increment: a gift of nothing is no command.
    if (amount == 0 || IsNetworkClient())
        return;
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseLifeConfigCmd(GetParentId(), amount));
}

void ControllerCharacter::IncrementCharacterMana(int amount)
{
    // The same guards as for life: 0 would be read as the bought increment, and a client must not
    // grant gifts. A negative amount is not filtered and reaches the command as it is.
    if (amount == 0 || IsNetworkClient())
        return;
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new IncrementBaseManaConfigCmd(GetParentId(), amount));
}

void ControllerCharacter::SendCreateArtifactCmd(const CreateArtifactConfigInfo& info)
{
    // A client asks too: the server checks formula, reagents and price against its own view.
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new CreateArtifactConfigCmd(GetParentId(), info));
}

void ControllerCharacter::SendEnchanterRecoveryCmd(uint32_t itemId, uint32_t recoveredItemId, bool recoverRelic)
{
    // Only a missing character stops the request here; the ids and the flag pass into the command
    // unchanged.
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new EnchanterRecoveryConfigCmd(GetParentId(), itemId, recoveredItemId, recoverRelic));
}

} // namespace GAME
