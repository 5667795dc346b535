#pragma once

#include <cstdint>

namespace GAME {

class Item;

// The slots as callers number them.
enum EquipmentCtrlLocation : int32_t
{
    EquipmentCtrlLocation_None = 0,
    EquipmentCtrlLocation_Head = 1,
    EquipmentCtrlLocation_Neck = 2,
    EquipmentCtrlLocation_UpperBody = 3,
    EquipmentCtrlLocation_LowerBody = 4,
    EquipmentCtrlLocation_Finger1 = 5,
    EquipmentCtrlLocation_Finger2 = 6,
    EquipmentCtrlLocation_Forearm = 7,
    EquipmentCtrlLocation_HandRight = 8,
    EquipmentCtrlLocation_HandLeft = 9,
    EquipmentCtrlLocation_Artifact = 10,
};

// The control of a character's worn equipment: per slot the id of the item
// there, which item may go where, swaps, and two weapon sets of which one is
// active. It owns no items; the controller (by id) sends the attach and
// detach actions. The items are looked up by id each time.
class EquipmentCtrl
{
public:
    static constexpr unsigned kArmorSlots = 8;
    static constexpr uint32_t kAllHands = 0xFFFFFFFFu;
    // Without dual weapons the hands take only these types.
    static constexpr uint32_t kSingleWeaponMask = 190;

    virtual ~EquipmentCtrl() = default;

    void SetController(uint32_t id) { controllerId = id; }
    uint32_t GetController() const { return controllerId; }
    void SetParent(uint32_t id) { parentId = id; }
    uint32_t GetParent() const { return parentId; }
    void SetIgnoreRequirements(bool ignore) { ignoreRequirements = ignore; }
    bool GetIgnoreRequirements() const { return ignoreRequirements; }
    void SetAlternateEquipment(bool alternate) { alternateEquipment = alternate; }
    bool GetAlternateEquipment() const { return alternateEquipment; }
    void SetAllowDualWeapons(bool allow) { allowDualWeapons = allow; }
    bool GetAllowDualWeapons() const { return allowDualWeapons; }
    // The worn items are checked again against the changed attributes.
    void AttributesHaveChanged() { ++attributeChecks; }
    unsigned GetAttributeCheckCount() const { return attributeChecks; }

    // The item in the slot (hands: of the active set, a two-handed item in
    // both); 0 for an empty slot or another number.
    uint32_t GetItem(EquipmentCtrlLocation location) const;
    // Whether the item may go into the slot (occupied or not); the flag is
    // left as it is.
    bool CanItemBePlaced(EquipmentCtrlLocation location, uint32_t itemId, bool& flag) const;
    // Puts the item in and hands back, through the id, what the slot held
    // (0 when empty). Requirements are not tested here.
    void PlaceItem(EquipmentCtrlLocation location, uint32_t& itemId);
    // Empties whatever slot holds the item; false when none does.
    bool RemoveItem(uint32_t itemId);
    // Into the first empty slot that suits it; false when none does.
    bool AutoInsertItem(uint32_t itemId);
    bool AreRequirementsMet(const Item* item) const;

private:
    struct Hands
    {
        uint32_t item[2] = {0, 0}; // right, left
        uint32_t type[2] = {0, 0};
    };
    enum Hand { kRight = 0, kLeft = 1 };

    static bool IsTwoHanded(uint32_t type) { return type == 4 || type == 16; }
    static uint32_t PartnerMask(uint32_t type);
    static bool SuitsArmorSlot(unsigned slot, const Item* item);
    static int ArmorSlotOf(EquipmentCtrlLocation location);
    Hands& ActiveHands() { return alternateEquipment ? hands[1] : hands[0]; }
    const Hands& ActiveHands() const { return alternateEquipment ? hands[1] : hands[0]; }
    uint32_t HandContent(const Hands& set, Hand hand) const;
    bool CanHandHold(const Hands& set, Hand hand, uint32_t itemId, bool requireEmpty) const;
    void PlaceInHand(Hands& set, Hand hand, uint32_t& itemId);
    void EmptyHand(Hands& set, Hand hand);
    void Attach(uint32_t itemId, int location) const;
    void Detach(uint32_t itemId) const;

    uint32_t controllerId = 0;
    uint32_t parentId = 0;
    bool ignoreRequirements = false;
    bool alternateEquipment = false;
    bool allowDualWeapons = false;
    unsigned attributeChecks = 0;
    // Head, neck, artifact, upper body, lower body, two fingers, forearm.
    uint32_t armor[kArmorSlots] = {};
    Hands hands[2];
};

} // namespace GAME
