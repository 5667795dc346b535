#pragma once

#include <cstdint>

#include "Game/Items/EquipManager.h"

namespace GAME {

class IOStream;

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

// One slot: the item placed there and whether it is worn and counted.
struct EquipmentInfo
{
    uint32_t itemId = 0;
    bool attached = false;
    EquipLocations location = EquipLocations_None;
};

// Where the attach and detach actions go and whose attributes decide the
// requirements; both by object id, so a vanished character or controller
// simply stops the actions.
struct EquipmentOwner
{
    uint32_t parentId = 0;
    uint32_t controllerId = 0;

    void Attach(EquipmentInfo& slot) const;
    void Detach(EquipmentInfo& slot) const;
    // The character itself wears the slot's item now, as a saved file asks;
    // the flag is not changed.
    void AttachAtOnce(const EquipmentInfo& slot) const;
    bool AreRequirementsMet(const Item* item, bool ignoreRequirements) const;
};

// One pair of hands. A bow or staff sits in the left hand and fills both;
// each hand's type decides what the other may hold beside it.
class WeaponSet
{
public:
    static constexpr uint32_t kAnyPartner = 0xFFFFFFFFu;
    // Without dual weapons the hands take only these types.
    static constexpr uint32_t kSingleWeaponMask = 190;

    WeaponSet();
    virtual ~WeaponSet() = default;

    void SetOwner(const EquipmentOwner& owner) { this->owner = owner; }
    void SetIgnoreRequirements(bool ignore) { ignoreRequirements = ignore; }
    void SetInactive(bool value) { inactive = value; }
    bool IsInactive() const { return inactive; }
    void SetAllowDualWeapons(bool allow) { allowDualWeapons = allow; }

    // A two-handed item shows in both hands.
    uint32_t GetRight() const { return Content(kRight); }
    uint32_t GetLeft() const { return Content(kLeft); }
    const EquipmentInfo& GetRightHand() const { return hands[kRight]; }
    const EquipmentInfo& GetLeftHand() const { return hands[kLeft]; }
    uint32_t GetRightHandType() const { return types[kRight]; }
    uint32_t GetLeftHandType() const { return types[kLeft]; }

    bool CanItemBePlaced_HandRight(uint32_t itemId, bool requireEmpty) const { return CanHold(kRight, itemId, requireEmpty); }
    bool CanItemBePlaced_HandLeft(uint32_t itemId, bool requireEmpty) const { return CanHold(kLeft, itemId, requireEmpty); }
    // Hands back through the id what the hand (or both, for a two-handed
    // item) held; an id naming nothing changes nothing.
    void PlaceItem_HandRight(uint32_t& itemId, bool silent) { Place(kRight, itemId, silent); }
    void PlaceItem_HandLeft(uint32_t& itemId, bool silent) { Place(kLeft, itemId, silent); }
    // A hand as a saved file gives it: the item with its type and partner
    // mask and the saved attached flag; no action is sent.
    void RestoreHand(bool right, uint32_t itemId, bool attached);
    // Attaches what may be worn and detaches the rest, keeping it in place.
    void Recheck();
    // Sets found when a hand holds the id.
    bool IsItemAttached(uint32_t itemId, bool& found) const;

    static bool IsTwoHanded(uint32_t type) { return type == 4 || type == 16; }
    static uint32_t PartnerMask(uint32_t type);

private:
    enum Hand { kRight = 0, kLeft = 1 };
    static Hand Other(Hand hand) { return hand == kRight ? kLeft : kRight; }

    uint32_t Content(Hand hand) const;
    bool CanHold(Hand hand, uint32_t itemId, bool requireEmpty) const;
    void Place(Hand hand, uint32_t& itemId, bool silent);
    void Empty(Hand hand);

    EquipmentOwner owner;
    bool ignoreRequirements = false;
    bool inactive = false;
    bool allowDualWeapons = false;
    EquipmentInfo hands[2];
    uint32_t types[2] = {0, 0};
    uint32_t partners[2] = {kAnyPartner, kAnyPartner};
};

// The rule keeper of what a controlled character wears and wields: per slot
// the id of the item there and whether it is attached, which item may go
// where, swaps, and two weapon sets of which one is active. It owns no
// items; the controller sends the attach and detach actions.
class EquipmentCtrl
{
public:
    static constexpr unsigned kArmorSlots = 8;
    // A cost at or above this marks a slot that cannot take the item.
    static constexpr unsigned kUnusableCost = 4000000000u;

    EquipmentCtrl();
    virtual ~EquipmentCtrl() = default;

    void SetController(uint32_t id);
    uint32_t GetController() const { return owner.controllerId; }
    void SetParent(uint32_t id);
    uint32_t GetParent() const { return owner.parentId; }

    // ---- Switches; each re-checks what is worn ----
    void SetIgnoreRequirements(bool ignore);
    bool GetIgnoreRequirements() const { return ignoreRequirements; }
    // The second weapon set becomes the active one (or the first again).
    void SetAlternateEquipment(bool alternate);
    bool GetAlternateEquipment() const { return useAlternate; }
    bool GetIsAlternate() const { return useAlternate; }
    void SetAllowDualWeapons(bool allow);
    bool GetAllowDualWeapons() const { return allowDualWeapons; }
    // Attaches what the character may now wear, detaches what it may not
    // (it stays in its slot).
    void AttributesHaveChanged();
    unsigned GetAttributeCheckCount() const { return attributeChecks; }

    // ---- Contents ----
    uint32_t GetItem_Head() const { return GetItem(EquipmentCtrlLocation_Head); }
    uint32_t GetItem_Neck() const { return GetItem(EquipmentCtrlLocation_Neck); }
    uint32_t GetItem_UpperBody() const { return GetItem(EquipmentCtrlLocation_UpperBody); }
    uint32_t GetItem_LowerBody() const { return GetItem(EquipmentCtrlLocation_LowerBody); }
    uint32_t GetItem_Finger1() const { return GetItem(EquipmentCtrlLocation_Finger1); }
    uint32_t GetItem_Finger2() const { return GetItem(EquipmentCtrlLocation_Finger2); }
    uint32_t GetItem_Forearm() const { return GetItem(EquipmentCtrlLocation_Forearm); }
    uint32_t GetItem_Artifact() const { return GetItem(EquipmentCtrlLocation_Artifact); }
    uint32_t GetItem_HandRight() const { return ActiveSet().GetRight(); }
    uint32_t GetItem_HandLeft() const { return ActiveSet().GetLeft(); }
    // By slot number (hands: of the active set); 0 for another number.
    uint32_t GetItem(EquipmentCtrlLocation location) const;
    // The equipment block of the hero's file: the slots as they stand
    // (sets never switched to take them). Reading makes each item, holds it
    // in the parent's inventory and puts it into its own slot and set,
    // attached only when it was saved attached.
    void StreamProperties(IOStream* stream);
    // Armour slots first, then set 1, then set 2; false when nowhere.
    bool IsItemAttached(uint32_t itemId) const;
    // The slot as a saved file gives it, worn at once when the file says so
    // (sets: the active one and each set's idle flag as saved).
    void RestoreArmorSlot(EquipmentCtrlLocation location, uint32_t itemId, bool attached);
    void RestoreHand(bool secondSet, bool right, uint32_t itemId, bool attached);
    void RestoreSets(bool alternate, bool firstInactive, bool secondInactive);
    const WeaponSet& GetWeaponSet(bool second) const { return sets[second ? 1 : 0]; }

    // ---- Tests (the flag is left as it is) ----
    bool CanItemBePlaced_Head(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Head, id, requireEmpty); }
    bool CanItemBePlaced_Neck(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Neck, id, requireEmpty); }
    bool CanItemBePlaced_Artifact(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Artifact, id, requireEmpty); }
    bool CanItemBePlaced_UpperBody(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_UpperBody, id, requireEmpty); }
    bool CanItemBePlaced_LowerBody(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_LowerBody, id, requireEmpty); }
    bool CanItemBePlaced_Finger1(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Finger1, id, requireEmpty); }
    bool CanItemBePlaced_Finger2(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Finger2, id, requireEmpty); }
    bool CanItemBePlaced_Forearm(uint32_t id, bool requireEmpty) const { return CanArmorHold(EquipmentCtrlLocation_Forearm, id, requireEmpty); }
    bool CanItemBePlaced_HandRight(uint32_t id, bool& /*flag*/, bool requireEmpty, bool inactiveSet) const
    {
        return SetOf(inactiveSet).CanItemBePlaced_HandRight(id, requireEmpty);
    }
    bool CanItemBePlaced_HandLeft(uint32_t id, bool& /*flag*/, bool requireEmpty, bool inactiveSet) const
    {
        return SetOf(inactiveSet).CanItemBePlaced_HandLeft(id, requireEmpty);
    }
    // Whether the item may go into the slot, occupied or not.
    bool CanItemBePlaced(EquipmentCtrlLocation location, uint32_t itemId, bool& flag) const;

    // ---- Placing: the id goes in, what was there comes back through it ----
    void PlaceItem_Head(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Head, id, silent); }
    void PlaceItem_Neck(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Neck, id, silent); }
    void PlaceItem_Artifact(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Artifact, id, silent); }
    void PlaceItem_UpperBody(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_UpperBody, id, silent); }
    void PlaceItem_LowerBody(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_LowerBody, id, silent); }
    void PlaceItem_Finger1(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Finger1, id, silent); }
    void PlaceItem_Finger2(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Finger2, id, silent); }
    void PlaceItem_Forearm(uint32_t& id, bool silent) { SwapEquipItem(EquipmentCtrlLocation_Forearm, id, silent); }
    // Into the second set of a hero, the hero's alternate configuration is enabled.
    void PlaceItem_HandRight(uint32_t& id, bool inactiveSet, bool silent);
    void PlaceItem_HandLeft(uint32_t& id, bool inactiveSet, bool silent);
    // The slot's placement, with its sound, in the active set.
    void PlaceItem(EquipmentCtrlLocation location, uint32_t& itemId);
    // An armour slot's swap; requirements are not tested here (callers test
    // first, and the next re-check detaches what fails).
    void SwapEquipItem(EquipmentCtrlLocation location, uint32_t& itemId, bool silent);

    // Empties whatever slot holds the item; false when none does.
    bool RemoveItem(uint32_t itemId);
    // A new item into the first free slot that takes it; never replaces.
    bool AutoInsertItem(uint32_t itemId);
    // Quick equipping: replaces what is there, the cheaper of two candidate
    // slots first; the item taken off comes back through displaced.
    bool SmartAutoInsert(uint32_t itemId, uint32_t& displaced);
    bool AreRequirementsMet(const Item* item) const { return owner.AreRequirementsMet(item, ignoreRequirements); }

private:
    static int ArmorSlotOf(EquipmentCtrlLocation location);
    static bool SuitsArmorSlot(unsigned slot, const Item* item);
    bool CanArmorHold(EquipmentCtrlLocation location, uint32_t itemId, bool requireEmpty) const;
    WeaponSet& ActiveSet() { return sets[useAlternate ? 1 : 0]; }
    const WeaponSet& ActiveSet() const { return sets[useAlternate ? 1 : 0]; }
    WeaponSet& SetOf(bool inactiveSet) { return sets[(useAlternate != inactiveSet) ? 1 : 0]; }
    const WeaponSet& SetOf(bool inactiveSet) const { return sets[(useAlternate != inactiveSet) ? 1 : 0]; }
    void PlaceInHand(bool right, uint32_t& itemId, bool inactiveSet, bool silent);
    void ShareOwner();

    EquipmentOwner owner;
    bool ignoreRequirements = false;
    bool useAlternate = false;
    bool allowDualWeapons = false;
    unsigned attributeChecks = 0;
    // Head, Neck, Artifact, UpperBody, LowerBody, Finger1, Finger2, Forearm.
    EquipmentInfo armor[kArmorSlots];
    WeaponSet sets[2];
};

} // namespace GAME
