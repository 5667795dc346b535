#include "Game/Items/EquipmentCtrl.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerCharacter.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Equipment/ArmorJewelry.h"
#include "Game/Items/Equipment/ArmorMisc.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/Item.h"

namespace GAME {

namespace {

// The armour slots in memory order: head, neck, artifact, upper body, lower
// body, two fingers, forearm; with the slot number callers use and the
// attach location each hands to the actions.
struct EquipmentArmorSlot
{
    EquipmentCtrlLocation location;
    EquipLocations attach;
};
constexpr EquipmentArmorSlot kEquipmentArmorSlots[EquipmentCtrl::kArmorSlots] = {
    {EquipmentCtrlLocation_Head, EquipLocations_Head},
    {EquipmentCtrlLocation_Neck, EquipLocations_Neck},
    {EquipmentCtrlLocation_Artifact, EquipLocations_Artifact},
    {EquipmentCtrlLocation_UpperBody, EquipLocations_UpperBody},
    {EquipmentCtrlLocation_LowerBody, EquipLocations_LowerBody},
    {EquipmentCtrlLocation_Finger1, EquipLocations_Finger},
    {EquipmentCtrlLocation_Finger2, EquipLocations_Finger},
    {EquipmentCtrlLocation_Forearm, EquipLocations_Forearm},
};
// A new item tries the armour slots in this order (indices above).
constexpr unsigned kEquipmentAutoInsertOrder[EquipmentCtrl::kArmorSlots] = {0, 1, 2, 3, 4, 7, 5, 6};

Item* EquipmentItem(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Item>(id) : nullptr;
}

} // namespace

uint32_t EquipmentCtrl::PartnerMask(uint32_t type)
{
    switch (type) {
    case 1: return 2;
    case 2: return 33;
    case 4:
    case 16: return 0;
    case 8: return 32;
    case 32: return 138;
    case 64: return 128;
    case 128: return 96;
    default: return kAllHands;
    }
}

int EquipmentCtrl::ArmorSlotOf(EquipmentCtrlLocation location)
{
    for (unsigned slot = 0; slot < kArmorSlots; ++slot)
        if (kEquipmentArmorSlots[slot].location == location)
            return static_cast<int>(slot);
    return -1;
}

bool EquipmentCtrl::SuitsArmorSlot(unsigned slot, const Item* item)
{
    Item* any = const_cast<Item*>(item);
    switch (kEquipmentArmorSlots[slot].location) {
    case EquipmentCtrlLocation_Head: return DynamicCast<ArmorProtective_Head>(any) != nullptr;
    case EquipmentCtrlLocation_Neck: return DynamicCast<ArmorJewelry_Amulet>(any) != nullptr;
    case EquipmentCtrlLocation_UpperBody:
        return DynamicCast<ArmorProtective_UpperBody>(any) != nullptr ||
               DynamicCast<ArmorMisc_Vestment>(any) != nullptr || DynamicCast<ArmorMisc_Clothing>(any) != nullptr;
    case EquipmentCtrlLocation_LowerBody: return DynamicCast<ArmorProtective_LowerBody>(any) != nullptr;
    case EquipmentCtrlLocation_Finger1:
    case EquipmentCtrlLocation_Finger2: return DynamicCast<ArmorJewelry_Ring>(any) != nullptr;
    case EquipmentCtrlLocation_Forearm:
        return DynamicCast<ArmorProtective_Forearm>(any) != nullptr ||
               DynamicCast<ArmorJewelry_Bracelet>(any) != nullptr;
    default: return false; // artifacts come with their own class
    }
}

bool EquipmentCtrl::AreRequirementsMet(const Item* item) const
{
    if (item == nullptr)
        return false;
    if (ignoreRequirements)
        return true;
    const Character* parent = ObjectManager::Get()->GetObject<Character>(parentId);
    if (parent == nullptr)
        return item->AreRequirementsMet(nullptr);
    auto total = [parent](int type) {
        const float value = parent->GetTotalCharAttribute(static_cast<CharAttributeType>(type));
        return value > 0.0f ? static_cast<unsigned>(value) : 0u;
    };
    return item->IsItemAvailable(parent, total(1), total(2), total(3));
}

uint32_t EquipmentCtrl::HandContent(const Hands& set, Hand hand) const
{
    const Hand other = hand == kRight ? kLeft : kRight;
    if (set.item[hand] == 0 && IsTwoHanded(set.type[other]))
        return set.item[other];
    return set.item[hand];
}

uint32_t EquipmentCtrl::GetItem(EquipmentCtrlLocation location) const
{
    if (location == EquipmentCtrlLocation_HandRight)
        return HandContent(ActiveHands(), kRight);
    if (location == EquipmentCtrlLocation_HandLeft)
        return HandContent(ActiveHands(), kLeft);
    const int slot = ArmorSlotOf(location);
    return slot >= 0 ? armor[slot] : 0;
}

bool EquipmentCtrl::CanHandHold(const Hands& set, Hand hand, uint32_t itemId, bool requireEmpty) const
{
    const Hand other = hand == kRight ? kLeft : kRight;
    if (requireEmpty && HandContent(set, hand) != 0)
        return false;
    const Item* item = EquipmentItem(itemId);
    if (item == nullptr)
        return false;
    const uint32_t type = hand == kRight ? item->GetRightHandType() : item->GetLeftHandType();
    if (requireEmpty && IsTwoHanded(type) && HandContent(set, other) != 0)
        return false;
    if (IsTwoHanded(type) && set.item[kRight] != 0 && set.item[kLeft] != 0 && set.item[kRight] != set.item[kLeft])
        return false;
    uint32_t mask = allowDualWeapons ? kAllHands : kSingleWeaponMask;
    if (!IsTwoHanded(type) && !IsTwoHanded(set.type[other]))
        mask &= PartnerMask(set.type[other]);
    return (type & mask) != 0 && AreRequirementsMet(item);
}

bool EquipmentCtrl::CanItemBePlaced(EquipmentCtrlLocation location, uint32_t itemId, bool& /*flag*/) const
{
    if (location == EquipmentCtrlLocation_HandRight)
        return CanHandHold(ActiveHands(), kRight, itemId, false);
    if (location == EquipmentCtrlLocation_HandLeft)
        return CanHandHold(ActiveHands(), kLeft, itemId, false);
    const int slot = ArmorSlotOf(location);
    const Item* item = EquipmentItem(itemId);
    return slot >= 0 && item != nullptr && SuitsArmorSlot(static_cast<unsigned>(slot), item) &&
           AreRequirementsMet(item);
}

void EquipmentCtrl::Attach(uint32_t itemId, int location) const
{
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCharacter>(controllerId))
        controller->SendEquipAttachAction(itemId, static_cast<EquipLocations>(location));
}

void EquipmentCtrl::Detach(uint32_t itemId) const
{
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCharacter>(controllerId))
        controller->SendEquipDetachAction(itemId);
}

void EquipmentCtrl::EmptyHand(Hands& set, Hand hand)
{
    if (set.item[hand] != 0 && &set == &ActiveHands())
        Detach(set.item[hand]);
    set.item[hand] = 0;
    set.type[hand] = 0;
}

void EquipmentCtrl::PlaceInHand(Hands& set, Hand hand, uint32_t& itemId)
{
    const Hand other = hand == kRight ? kLeft : kRight;
    uint32_t type = 0;
    if (itemId != 0) {
        Item* item = EquipmentItem(itemId);
        if (item == nullptr)
            return;
        type = hand == kRight ? item->GetRightHandType() : item->GetLeftHandType();
    }
    uint32_t displaced = HandContent(set, hand);
    const bool otherTwoHanded = IsTwoHanded(set.type[other]);
    EmptyHand(set, hand);
    if (otherTwoHanded)
        EmptyHand(set, other);
    if (displaced == 0 && IsTwoHanded(type)) {
        displaced = HandContent(set, other);
        EmptyHand(set, other);
    }
    set.item[hand] = itemId;
    set.type[hand] = type;
    if (itemId != 0 && &set == &ActiveHands())
        Attach(itemId, hand == kRight ? EquipLocations_RightHand : EquipLocations_LeftHand);
    itemId = displaced;
}

void EquipmentCtrl::PlaceItem(EquipmentCtrlLocation location, uint32_t& itemId)
{
    if (location == EquipmentCtrlLocation_HandRight || location == EquipmentCtrlLocation_HandLeft) {
        if (Item* item = EquipmentItem(itemId))
            item->PlayDropSound();
        PlaceInHand(ActiveHands(), location == EquipmentCtrlLocation_HandRight ? kRight : kLeft, itemId);
        return;
    }
    const int slot = ArmorSlotOf(location);
    if (slot < 0)
        return;
    if (itemId != 0) {
        Item* item = EquipmentItem(itemId);
        if (item == nullptr)
            return;
        item->PlayDropSound();
    }
    const uint32_t previous = armor[slot];
    if (previous != 0)
        Detach(previous);
    armor[slot] = itemId;
    if (itemId != 0)
        Attach(itemId, kEquipmentArmorSlots[slot].attach);
    itemId = previous;
}

bool EquipmentCtrl::RemoveItem(uint32_t itemId)
{
    if (itemId == 0)
        return false;
    for (uint32_t& slot : armor) {
        if (slot == itemId) {
            Detach(itemId);
            slot = 0;
            return true;
        }
    }
    for (Hands& set : hands) {
        for (Hand hand : {kRight, kLeft}) {
            if (HandContent(set, hand) == itemId) {
                uint32_t none = 0;
                PlaceInHand(set, hand, none);
                return true;
            }
        }
    }
    return false;
}

bool EquipmentCtrl::AutoInsertItem(uint32_t itemId)
{
    const Item* item = EquipmentItem(itemId);
    if (item == nullptr)
        return false;
    for (unsigned slot : kEquipmentAutoInsertOrder) {
        if (armor[slot] == 0 && SuitsArmorSlot(slot, item) && AreRequirementsMet(item)) {
            armor[slot] = itemId;
            Attach(itemId, kEquipmentArmorSlots[slot].attach);
            return true;
        }
    }
    for (Hand hand : {kRight, kLeft}) {
        if (CanHandHold(ActiveHands(), hand, itemId, true)) {
            uint32_t placed = itemId;
            PlaceInHand(ActiveHands(), hand, placed);
            return true;
        }
    }
    return false;
}

} // namespace GAME
