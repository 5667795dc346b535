#pragma once

#include <cstdint>
#include <string>

#include "Game/Characters/CharacterTypes.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Items/EquipmentCtrl.h"

namespace GAME {

class Item;
struct CreateArtifactConfigInfo;

// The controller of a character that moves and carries equipment: it
// refreshes the equipment every 250 ms and changes inventory, equipment and
// position through configuration commands.
class ControllerCharacter : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(ControllerCharacter)

public:
    static constexpr int kEquipmentRefreshPeriod = 250;

    ControllerCharacter() = default;

    // The object id of the character it controls; 0 for none.
    void SetCharacterId(uint32_t id) { AttachParent(id); }
    uint32_t GetCharacterId() const { return GetParentId(); }

    // The base frame, then the equipment refresh.
    void Update(int ms) override;

    // Tells the other machines, then puts the point on the floor (keeping
    // its height where there is none) and makes it the path position.
    void Teleport(const WorldCoords& where) override;

    EquipmentCtrl& GetEquipmentCtrl() { return equipment; }
    const EquipmentCtrl& GetEquipmentCtrl() const { return equipment; }
    void SetIgnoreEquipmentRequirements(bool ignore) { equipment.SetIgnoreRequirements(ignore); }
    bool GetIgnoreEquipmentRequirements() const { return equipment.GetIgnoreRequirements(); }
    void SetAlternateEquipment(bool alternate) { equipment.SetAlternateEquipment(alternate); }
    virtual void AllowDualWieldWeapons(bool allow) { equipment.SetAllowDualWeapons(allow); }
    bool GetAllowDualWieldWeapons() const { return equipment.GetAllowDualWeapons(); }

    // An item made from the record and put into the character's inventory;
    // null when the character is gone or the record makes no item.
    Item* CreateItemInInventory(const std::string& recordName);

    // Configuration commands queued on the character (sent when networked,
    // run here); nothing when the character is gone.
    void SendEquipAttachAction(uint32_t itemId, EquipLocations location);
    void SendEquipDetachAction(uint32_t itemId);
    void PickupItem(uint32_t itemId) override;
    void SendRemoveItemFromInventory(uint32_t itemId);
    void SendAddItemToInventory(uint32_t itemId);
    // A copy of the item at the character's feet, then out of the inventory.
    void SendDropItemRandom(uint32_t itemId);

    // One level's worth of an attribute for one modifier point: the command
    // takes the point where it runs (and does nothing without one).
    void IncrementCharacterStrength();
    void IncrementCharacterIntelligence();
    void IncrementCharacterDexterity();
    void IncrementCharacterLife();
    void IncrementCharacterMana();
    // The point back, then one level's worth less.
    void DecrementCharacterStrength();
    void DecrementCharacterIntelligence();
    void DecrementCharacterDexterity();
    void DecrementCharacterLife();
    void DecrementCharacterMana();
    // A gift of life or mana that costs no point: only the machine that owns
    // the rules grants it, so a client sends nothing.
    void IncrementCharacterLife(int amount);
    void IncrementCharacterMana(int amount);
    // Forging and recovery run where the rules are owned; a client sends
    // nothing (a server would refuse it).
    void SendCreateArtifactCmd(const CreateArtifactConfigInfo& info);
    void SendEnchanterRecoveryCmd(uint32_t itemId, uint32_t recoveredItemId, bool recoverRelic);

protected:
    void PostParentAttached() override;

private:
    EquipmentCtrl equipment;
    int equipmentRefreshCountdown = 0;
};

} // namespace GAME
