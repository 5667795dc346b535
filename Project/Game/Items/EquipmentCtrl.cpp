/*
 * Keeps track of what a character wears and wields, moves items in and out of the slots, and saves
 * and restores the result. A placement swaps an id into an armour slot or a WeaponSet, and
 * EquipmentOwner passes the matching detach and attach actions to the controller. Fit and
 * requirements are tested apart from placement, so callers test first. When attributes or switches
 * change, a re-check leaves items in their slots and changes just their attached state. Loading
 * goes another way: it fills the slots directly and has the character itself wear what was saved
 * as attached.
 */
#include "Game/Items/EquipmentCtrl.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerCharacter.h"
#include "Game/Items/Equipment/ArmorJewelry.h"
#include "Game/Items/Equipment/ArmorMisc.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/Player.h"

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
// The row number is the index into EquipmentCtrl::armor, so the rows must keep the order of that
// array. Both finger rows share one attach location, so an attach action does not tell which
// finger is meant.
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
// A new item, and a removal, try the armour slots in this order (indices above).
constexpr unsigned kEquipmentSearchOrder[EquipmentCtrl::kArmorSlots] = {0, 1, 2, 3, 4, 7, 5, 6};
// These must stay the row numbers of the two finger slots in the table above; SmartAutoInsert uses
// them to leave rings out of its armour pass.
constexpr unsigned kEquipmentFinger1 = 5;
constexpr unsigned kEquipmentFinger2 = 6;

// Id 0 stands for an empty slot and gives null without a lookup. Callers also test the result for
// an id that no longer names an item.
Item* EquipmentItem(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Item>(id) : nullptr;
}

// The cost of what a slot holds as the price of replacing it; an empty slot
// costs nothing, one that cannot take the item the most.
unsigned EquipmentReplaceCost(bool fits, uint32_t heldId)
{
    if (!fits)
        return EquipmentCtrl::kUnusableCost;
    const Item* held = EquipmentItem(heldId);
    return held != nullptr ? held->GetItemCost(false) : 0u;
}

} // namespace

// ---- EquipmentOwner ----

void EquipmentOwner::Attach(EquipmentInfo& slot) const
{
    // The flag is set whether or not the controller is found, so the slot counts as attached even
    // when no action could be sent.
    slot.attached = true;
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCharacter>(controllerId))
        controller->SendEquipAttachAction(slot.itemId, slot.location);
}

// Reads the id from the slot, so it has to run before the slot is cleared or given another item.
void EquipmentOwner::Detach(EquipmentInfo& slot) const
{
    slot.attached = false;
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCharacter>(controllerId))
        controller->SendEquipDetachAction(slot.itemId);
}

// Goes to the character by parentId and not through the controller, so restoring a saved slot does
// not depend on a controller being there.
void EquipmentOwner::AttachAtOnce(const EquipmentInfo& slot) const
{
    if (auto* character = ObjectManager::Get()->GetObject<Character>(parentId))
        character->AttachItemAction(slot.itemId, slot.location);
}

bool EquipmentOwner::AreRequirementsMet(const Item* item, bool ignoreRequirements) const
{
    // A missing item fails even while requirements are ignored, so this test comes before the
    // switch.
    if (item == nullptr)
        return false;
    if (ignoreRequirements)
        return true;
    const Character* parent = ObjectManager::Get()->GetObject<Character>(parentId);
    if (parent == nullptr)
        return item->AreRequirementsMet(nullptr);
    auto total = [parent](int type) {
        const float value = parent->GetTotalCharAttribute(static_cast<CharAttributeType>(type));
        // Converting a negative float to unsigned is undefined in C++, so values of zero or less
        // become 0. Others lose their fraction: 12.9 counts as 12.
        return value > 0.0f ? static_cast<unsigned>(value) : 0u;
    };
    return item->IsItemAvailable(parent, total(1), total(2), total(3));
}

// ---- WeaponSet ----

WeaponSet::WeaponSet()
{
    hands[kRight].location = EquipLocations_RightHand;
    hands[kLeft].location = EquipLocations_LeftHand;
}

// Gives the bits of the types that may sit in the other hand. Right-hand type 2 gives 33 = 32 + 1,
// so the left may hold 32 or 1; left-hand type 32 gives 138 = 128 + 8 + 2. The two-handed types 4
// and 16 give 0, and an unlisted type sets no limit.
uint32_t WeaponSet::PartnerMask(uint32_t type)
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
    default: return kAnyPartner;
    }
}

// A two-handed item is stored in one hand only; asking for the other, empty hand gives the same
// id. With a bow stored left, both hands report the bow.
uint32_t WeaponSet::Content(Hand hand) const
{
    if (hands[hand].itemId == 0 && IsTwoHanded(types[Other(hand)]))
        return hands[Other(hand)].itemId;
    return hands[hand].itemId;
}

bool WeaponSet::CanHold(Hand hand, uint32_t itemId, bool requireEmpty) const
{
    const Hand other = Other(hand);
    if (requireEmpty && Content(hand) != 0)
        return false;
    const Item* item = EquipmentItem(itemId);
    if (item == nullptr)
        return false;
    const uint32_t type = hand == kRight ? item->GetRightHandType() : item->GetLeftHandType();
    // A two-handed item needs both hands free when nothing may be replaced, not just the hand it
    // goes into.
    if (requireEmpty && IsTwoHanded(type) && Content(other) != 0)
        return false;
    // A two-handed item cannot displace two items at once.
    if (IsTwoHanded(type) && hands[kRight].itemId != 0 && hands[kLeft].itemId != 0 &&
        hands[kRight].itemId != hands[kLeft].itemId)
        return false;
    // Without dual weapons the mask is 190 = 128 + 32 + 16 + 8 + 4 + 2, which leaves out the
    // left-hand types 1 and 64.
    uint32_t mask = allowDualWeapons ? kAnyPartner : kSingleWeaponMask;
    // The partner rule counts only if both items would stay. A two-handed item on either side
    // means the other one is displaced, and the partner mask 0 of a held bow would otherwise
    // refuse every replacement.
    if (!IsTwoHanded(type) && !IsTwoHanded(types[other]))
        mask &= partners[other];
    // An item that answers 0 for this hand has no bit in common with the mask and is refused.
    return (type & mask) != 0 && owner.AreRequirementsMet(item, ignoreRequirements);
}

// Detaches before the id is cleared, since the action needs it. An idle set sends nothing. The
// partner mask goes back to "any", so an emptied hand puts no limit on the other.
void WeaponSet::Empty(Hand hand)
{
    if (hands[hand].itemId != 0 && !inactive)
        owner.Detach(hands[hand]);
    hands[hand].itemId = 0;
    hands[hand].attached = false;
    types[hand] = 0;
    partners[hand] = kAnyPartner;
}

// Does not test fit or requirements. Only one id can travel back, so a two-handed item must not be
// placed over two separate items; CanHold refuses that case.
void WeaponSet::Place(Hand hand, uint32_t& itemId, bool silent)
{
    const Hand other = Other(hand);
    uint32_t type = 0;
    uint32_t partner = kAnyPartner;
    if (itemId != 0) {
        Item* item = EquipmentItem(itemId);
        // Returns before anything has changed, so the caller's id and both hands stay as they
        // were.
        if (item == nullptr)
            return;
        if (!silent)
            item->PlayDropSound();
        type = hand == kRight ? item->GetRightHandType() : item->GetLeftHandType();
        partner = PartnerMask(type);
    }
    // Both values are read before the hands are emptied, because Empty clears the ids and types
    // they come from.
    uint32_t displaced = Content(hand);
    const bool otherTwoHanded = IsTwoHanded(types[other]);
    Empty(hand);
    if (otherTwoHanded)
        Empty(other);
    // The target hand held nothing, but a two-handed item also needs the other one. Placing a bow
    // left beside a sword on the right empties the right hand and hands the sword back.
    if (displaced == 0 && IsTwoHanded(type)) {
        displaced = Content(other);
        Empty(other);
    }
    hands[hand].itemId = itemId;
    types[hand] = type;
    partners[hand] = partner;
    // The id is already in the hand here, as Attach sends it. In an idle set the item waits
    // unattached until a re-check after the set becomes active.
    if (itemId != 0 && !inactive)
        owner.Attach(hands[hand]);
    itemId = displaced;
}

void WeaponSet::RestoreHand(bool right, uint32_t itemId, bool attached)
{
    const Hand hand = right ? kRight : kLeft;
    const Item* item = EquipmentItem(itemId);
    if (item == nullptr)
        return;
    hands[hand].itemId = itemId;
    hands[hand].attached = attached;
    // Types and partner masks are not saved, so they are worked out again from the item; CanHold
    // and Content depend on them.
    types[hand] = right ? item->GetRightHandType() : item->GetLeftHandType();
    partners[hand] = PartnerMask(types[hand]);
    if (attached)
        owner.AttachAtOnce(hands[hand]);
}

// Sends an action only where the wanted state differs from the attached flag, so repeated calls
// with nothing changed send nothing. For an idle set no item counts as wearable, which is how
// switching sets takes its items off.
void WeaponSet::Recheck()
{
    for (Hand hand : {kRight, kLeft}) {
        EquipmentInfo& held = hands[hand];
        const Item* item = EquipmentItem(held.itemId);
        if (item == nullptr)
            continue;
        // A second weapon stays in the left hand unused while dual weapons are off.
        const bool idleSecondWeapon =
            hand == kLeft && !allowDualWeapons && (item->GetLeftHandType() == 1 || item->GetLeftHandType() == 64);
        const bool wearable = !inactive && !idleSecondWeapon && owner.AreRequirementsMet(item, ignoreRequirements);
        if (!wearable && held.attached)
            owner.Detach(held);
        else if (wearable && !held.attached)
            owner.Attach(held);
    }
}

// Looks at the stored ids, not at Content. Id 0 would match an empty hand, so the caller rules it
// out first.
bool WeaponSet::IsItemAttached(uint32_t itemId, bool& found) const
{
    for (const EquipmentInfo& held : hands)
        if (held.itemId == itemId) {
            found = true;
            return held.attached;
        }
    return false;
}

// ---- EquipmentCtrl ----

EquipmentCtrl::EquipmentCtrl()
{
    for (unsigned slot = 0; slot < kArmorSlots; ++slot)
        armor[slot].location = kEquipmentArmorSlots[slot].attach;
    // Matches useAlternate, which starts false: the first set is in use and the second idle.
    sets[1].SetInactive(true);
}

// Each set keeps its own copy of the owner, so the copies must be renewed whenever the parent or
// controller id changes; otherwise the weapons would still act for the old one.
void EquipmentCtrl::ShareOwner()
{
    for (WeaponSet& set : sets)
        set.SetOwner(owner);
}

void EquipmentCtrl::SetController(uint32_t id)
{
    owner.controllerId = id;
    ShareOwner();
}

void EquipmentCtrl::SetParent(uint32_t id)
{
    owner.parentId = id;
    ShareOwner();
}

// Gives -1 for the hands, for None and for numbers outside the table. Callers must test for that
// before using the result as an index.
int EquipmentCtrl::ArmorSlotOf(EquipmentCtrlLocation location)
{
    for (unsigned slot = 0; slot < kArmorSlots; ++slot)
        if (kEquipmentArmorSlots[slot].location == location)
            return static_cast<int>(slot);
    return -1;
}

// Decides by the item's class alone; requirements and occupancy are tested in CanArmorHold. A ring
// suits both finger slots, and the upper body and forearm take more than one class.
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
    case EquipmentCtrlLocation_Artifact: return DynamicCast<ItemArtifact>(any) != nullptr;
    default: return false;
    }
}

bool EquipmentCtrl::CanArmorHold(EquipmentCtrlLocation location, uint32_t itemId, bool requireEmpty) const
{
    const int slot = ArmorSlotOf(location);
    if (slot < 0 || (requireEmpty && armor[slot].itemId != 0))
        return false;
    const Item* item = EquipmentItem(itemId);
    return item != nullptr && SuitsArmorSlot(static_cast<unsigned>(slot), item) && AreRequirementsMet(item);
}

uint32_t EquipmentCtrl::GetItem(EquipmentCtrlLocation location) const
{
    if (location == EquipmentCtrlLocation_HandRight)
        return GetItem_HandRight();
    if (location == EquipmentCtrlLocation_HandLeft)
        return GetItem_HandLeft();
    const int slot = ArmorSlotOf(location);
    return slot >= 0 ? armor[slot].itemId : 0;
}

bool EquipmentCtrl::IsItemAttached(uint32_t itemId) const
{
    // Empty slots hold id 0, so without this test 0 would match the first empty slot.
    if (itemId == 0)
        return false;
    for (const EquipmentInfo& slot : armor)
        if (slot.itemId == itemId)
            return slot.attached;
    bool found = false;
    for (const WeaponSet& set : sets) {
        const bool attached = set.IsItemAttached(itemId, found);
        if (found)
            return attached;
    }
    return false;
}

// Overwrites the slot without detaching what it held, so it is meant for slots that are still
// empty, as when a saved character is loaded.
void EquipmentCtrl::RestoreArmorSlot(EquipmentCtrlLocation location, uint32_t itemId, bool attached)
{
    const int slot = ArmorSlotOf(location);
    if (slot < 0 || EquipmentItem(itemId) == nullptr)
        return;
    armor[slot].itemId = itemId;
    armor[slot].attached = attached;
    if (attached)
        owner.AttachAtOnce(armor[slot]);
}

void EquipmentCtrl::RestoreHand(bool secondSet, bool right, uint32_t itemId, bool attached)
{
    sets[secondSet ? 1 : 0].RestoreHand(right, itemId, attached);
}

void EquipmentCtrl::RestoreSets(bool alternate, bool firstInactive, bool secondInactive)
{
    useAlternate = alternate;
    sets[0].SetInactive(firstInactive);
    sets[1].SetInactive(secondInactive);
}

bool EquipmentCtrl::CanItemBePlaced(EquipmentCtrlLocation location, uint32_t itemId, bool& flag) const
{
    if (location == EquipmentCtrlLocation_HandRight)
        return CanItemBePlaced_HandRight(itemId, flag, false, false);
    if (location == EquipmentCtrlLocation_HandLeft)
        return CanItemBePlaced_HandLeft(itemId, flag, false, false);
    return CanArmorHold(location, itemId, false);
}

// Placing id 0 empties the slot. For an unknown slot or an id that names no item it returns early,
// with the slot and the caller's id unchanged.
void EquipmentCtrl::SwapEquipItem(EquipmentCtrlLocation location, uint32_t& itemId, bool silent)
{
    const int slot = ArmorSlotOf(location);
    if (slot < 0)
        return;
    if (itemId != 0) {
        Item* item = EquipmentItem(itemId);
        if (item == nullptr)
            return;
        if (!silent)
            item->PlayDropSound();
    }
    EquipmentInfo& held = armor[slot];
    const uint32_t previous = held.itemId;
    // The old item is detached while the slot still holds its id; the new one is attached once its
    // id is in.
    if (previous != 0)
        owner.Detach(held);
    held.itemId = itemId;
    held.attached = false;
    if (itemId != 0)
        owner.Attach(held);
    itemId = previous;
}

void EquipmentCtrl::PlaceInHand(bool right, uint32_t& itemId, bool inactiveSet, bool silent)
{
    WeaponSet& set = SetOf(inactiveSet);
    // Whether the second set is meant depends on both useAlternate and inactiveSet, so the chosen
    // set itself is compared. The id test mirrors the one in WeaponSet::Place: an id that would be
    // refused there does not enable the alternate configuration, while 0, which empties a hand,
    // does.
    if (&set == &sets[1] && (itemId == 0 || EquipmentItem(itemId) != nullptr))
        if (auto* hero = ObjectManager::Get()->GetObject<Player>(owner.parentId))
            hero->EnableAlternateConfig();
    if (right)
        set.PlaceItem_HandRight(itemId, silent);
    else
        set.PlaceItem_HandLeft(itemId, silent);
}

void EquipmentCtrl::PlaceItem_HandRight(uint32_t& id, bool inactiveSet, bool silent)
{
    PlaceInHand(true, id, inactiveSet, silent);
}

void EquipmentCtrl::PlaceItem_HandLeft(uint32_t& id, bool inactiveSet, bool silent)
{
    PlaceInHand(false, id, inactiveSet, silent);
}

void EquipmentCtrl::PlaceItem(EquipmentCtrlLocation location, uint32_t& itemId)
{
    if (location == EquipmentCtrlLocation_HandRight)
        PlaceItem_HandRight(itemId, false, false);
    else if (location == EquipmentCtrlLocation_HandLeft)
        PlaceItem_HandLeft(itemId, false, false);
    else
        SwapEquipItem(location, itemId, false);
}

bool EquipmentCtrl::RemoveItem(uint32_t itemId)
{
    if (itemId == 0)
        return false;
    for (unsigned slot : kEquipmentSearchOrder) {
        if (armor[slot].itemId == itemId) {
            uint32_t none = 0;
            SwapEquipItem(kEquipmentArmorSlots[slot].location, none, true);
            return true;
        }
    }
    // Searches both sets, idle or not, and calls them directly, so taking an item out does not
    // enable the alternate configuration. A two-handed item is found through the right hand first,
    // and placing 0 there clears the hand that stores it too.
    for (WeaponSet& set : sets) {
        uint32_t none = 0;
        if (set.GetRight() == itemId) {
            set.PlaceItem_HandRight(none, true);
            return true;
        }
        if (set.GetLeft() == itemId) {
            set.PlaceItem_HandLeft(none, true);
            return true;
        }
    }
    return false;
}

// Tests with requireEmpty set, so nothing can be displaced and the id handed back is 0. Armour
// slots come first, then the right and the left hand of the active set; no drop sound is played.
bool EquipmentCtrl::AutoInsertItem(uint32_t itemId)
{
    if (EquipmentItem(itemId) == nullptr)
        return false;
    for (unsigned slot : kEquipmentSearchOrder) {
        const EquipmentCtrlLocation location = kEquipmentArmorSlots[slot].location;
        if (CanArmorHold(location, itemId, true)) {
            uint32_t placed = itemId;
            SwapEquipItem(location, placed, true);
            return true;
        }
    }
    WeaponSet& set = ActiveSet();
    uint32_t placed = itemId;
    if (set.CanItemBePlaced_HandRight(itemId, true)) {
        PlaceInHand(true, placed, false, true);
        return true;
    }
    if (set.CanItemBePlaced_HandLeft(itemId, true)) {
        PlaceInHand(false, placed, false, true);
        return true;
    }
    return false;
}

bool EquipmentCtrl::SmartAutoInsert(uint32_t itemId, uint32_t& displaced)
{
    displaced = 0;
    const Item* item = EquipmentItem(itemId);
    if (item == nullptr || !AreRequirementsMet(item))
        return false;
    // Armour other than rings goes into its one slot whatever it holds.
    for (unsigned slot : kEquipmentSearchOrder) {
        if (slot == kEquipmentFinger1 || slot == kEquipmentFinger2 || !SuitsArmorSlot(slot, item))
            continue;
        // The out parameter serves as the swap's in and out id: the new item goes in and the old
        // one, or 0, comes back.
        displaced = itemId;
        SwapEquipItem(kEquipmentArmorSlots[slot].location, displaced, false);
        return true;
    }
    const WeaponSet& set = ActiveSet();
    // Replacing the cheaper item wins. With 500 on the right and 200 on the left, the left hand is
    // replaced; an empty hand costs 0 and so beats a hand whose item has a price.
    const unsigned rightCost = EquipmentReplaceCost(set.CanItemBePlaced_HandRight(itemId, false), set.GetRight());
    const unsigned leftCost = EquipmentReplaceCost(set.CanItemBePlaced_HandLeft(itemId, false), set.GetLeft());
    // Equal costs go to the right hand. Two unusable hands are equal as well, so the limit is
    // tested first and the search moves on to the fingers.
    if (rightCost < kUnusableCost && rightCost <= leftCost) {
        displaced = itemId;
        PlaceInHand(true, displaced, false, false);
        return true;
    }
    if (leftCost < kUnusableCost && leftCost < rightCost) {
        displaced = itemId;
        PlaceInHand(false, displaced, false, false);
        return true;
    }
    // Rings follow the same rule as the hands: the cheaper finger is replaced, and a tie goes to
    // the first.
    const unsigned finger1Cost =
        EquipmentReplaceCost(CanArmorHold(EquipmentCtrlLocation_Finger1, itemId, false), armor[kEquipmentFinger1].itemId);
    const unsigned finger2Cost =
        EquipmentReplaceCost(CanArmorHold(EquipmentCtrlLocation_Finger2, itemId, false), armor[kEquipmentFinger2].itemId);
    if (finger1Cost < kUnusableCost && finger1Cost <= finger2Cost) {
        displaced = itemId;
        SwapEquipItem(EquipmentCtrlLocation_Finger1, displaced, false);
        return true;
    }
    if (finger2Cost < kUnusableCost && finger2Cost < finger1Cost) {
        displaced = itemId;
        SwapEquipItem(EquipmentCtrlLocation_Finger2, displaced, false);
        return true;
    }
    return false;
}

// Goes over the armour itself and leaves the hands to WeaponSet::Recheck. Actions are sent just
// for items whose state has to change.
void EquipmentCtrl::AttributesHaveChanged()
{
    ++attributeChecks;
    for (EquipmentInfo& slot : armor) {
        const Item* item = EquipmentItem(slot.itemId);
        if (item == nullptr)
            continue;
        const bool met = AreRequirementsMet(item);
        if (met && !slot.attached)
            owner.Attach(slot);
        else if (!met && slot.attached)
            owner.Detach(slot);
    }
    for (WeaponSet& set : sets)
        set.Recheck();
}

void EquipmentCtrl::SetAlternateEquipment(bool alternate)
{
    useAlternate = alternate;
    // The set going idle lets go of its items before the other takes up its
    // own, whichever way the switch goes.
    WeaponSet& idle = sets[alternate ? 0 : 1];
    WeaponSet& active = sets[alternate ? 1 : 0];
    idle.SetInactive(true);
    idle.Recheck();
    active.SetInactive(false);
    active.Recheck();
    // The weapons are settled by now; this also re-checks the armour and counts the change in
    // attributeChecks.
    AttributesHaveChanged();
}

void EquipmentCtrl::SetAllowDualWeapons(bool allow)
{
    allowDualWeapons = allow;
    for (WeaponSet& set : sets) {
        // The sets work from their own copy of this switch, so it has to be passed on before the
        // re-check.
        set.SetAllowDualWeapons(allow);
        set.Recheck();
    }
    AttributesHaveChanged();
}

void EquipmentCtrl::SetIgnoreRequirements(bool ignore)
{
    ignoreRequirements = ignore;
    // The armour follows the new switch here, but the sets still hold their old copy. That is why
    // the loop below passes it on and re-checks them once more.
    AttributesHaveChanged();
    for (WeaponSet& set : sets) {
        set.SetIgnoreRequirements(ignore);
        set.Recheck();
    }
}

// ---- Saved form ----

namespace {

ItemReplicaInfo EquipmentCtrlIdentityOf(uint32_t itemId)
{
    ItemReplicaInfo info;
    if (Item* item = ObjectManager::Get()->GetObject<Item>(itemId); item != nullptr)
        item->GetItemReplicaInfo(info);
    // An object id is handed out at run time and means nothing in a saved file, so it is cleared;
    // loading makes a new object with its own id.
    info.objectId = 0;
    return info;
}

// The seven armour slots in the order the file keeps them.
constexpr EquipmentCtrlLocation kEquipmentCtrlSavedArmorSlots[] = {
        EquipmentCtrlLocation_Head,     EquipmentCtrlLocation_Neck,    EquipmentCtrlLocation_UpperBody,
        EquipmentCtrlLocation_LowerBody, EquipmentCtrlLocation_Forearm, EquipmentCtrlLocation_Finger1,
        EquipmentCtrlLocation_Finger2};

// What the block holds, apart from the control that wears it.
struct EquipmentCtrlSaved
{
    bool useAlternate = false;
    // Each set's idle flag, as the file keeps it.
    bool inactive[2] = {false, true};
    EquippedItemInfo armor[7];
    // [set][0 right, 1 left]
    EquippedItemInfo hands[2][2];
    // Kept apart from the seven armour slots because it is streamed last, and only when the
    // version is not 0.
    EquippedItemInfo artifact;
};

// An empty slot, or an id that names no item any more, gives a default entry, so a slot is not
// saved as attached without an item.
EquippedItemInfo EquipmentCtrlSavedSlot(uint32_t itemId, bool attached)
{
    EquippedItemInfo info;
    if (itemId != 0 && ObjectManager::Get()->GetObject<Item>(itemId) != nullptr) {
        info.item = EquipmentCtrlIdentityOf(itemId);
        info.itemAttached = attached;
    }
    return info;
}

// Read from the slots as they stand: the sets are not switched, so taking
// the body never takes anything off. A two-handed item is kept in the one
// hand that holds it, not in both.
EquipmentCtrlSaved EquipmentCtrlTakeSaved(const EquipmentCtrl& equipment)
{
    EquipmentCtrlSaved held;
    held.useAlternate = equipment.GetAlternateEquipment();
    for (unsigned set = 0; set < 2; ++set)
        held.inactive[set] = equipment.GetWeaponSet(set == 1).IsInactive();
    for (unsigned slot = 0; slot < 7; ++slot) {
        const uint32_t id = equipment.GetItem(kEquipmentCtrlSavedArmorSlots[slot]);
        held.armor[slot] = EquipmentCtrlSavedSlot(id, equipment.IsItemAttached(id));
    }
    for (unsigned set = 0; set < 2; ++set) {
        const WeaponSet& hands = equipment.GetWeaponSet(set == 1);
        // Takes the stored hand and not GetRight, which would report a two-handed item in both
        // hands and so save it twice.
        held.hands[set][0] = EquipmentCtrlSavedSlot(hands.GetRightHand().itemId, hands.GetRightHand().attached);
        held.hands[set][1] = EquipmentCtrlSavedSlot(hands.GetLeftHand().itemId, hands.GetLeftHand().attached);
    }
    const uint32_t artifact = equipment.GetItem(EquipmentCtrlLocation_Artifact);
    held.artifact = EquipmentCtrlSavedSlot(artifact, equipment.IsItemAttached(artifact));
    return held;
}

// A slot's item made from its identity and held in the character's
// inventory; 0 for an empty identity or one no record makes.
uint32_t EquipmentCtrlMakeSavedItem(Character& owner, const EquippedItemInfo& info)
{
    if (info.item.baseName.empty())
        return 0;
    ItemReplicaInfo identity = info.item;
    identity.objectId = 0;
    Item* item = Item::CreateItem(identity);
    if (item == nullptr)
        return 0;
    const uint32_t id = item->GetObjectId();
    // EquipmentCtrl stores ids and owns no items, so the inventory takes the new item before its
    // id goes into a slot.
    owner.GetInventory().AddItemToInventory(id, true);
    return id;
}

// Each item goes straight into its own slot and set with the attached flag
// it was saved with: what was taken off stays off, and each set is idle or
// in use as saved.
void EquipmentCtrlPutOnSaved(EquipmentCtrl& equipment, Character& owner, const EquipmentCtrlSaved& held, bool artifact)
{
    // The idle flags are set directly and not through SetAlternateEquipment, whose re-checks would
    // send actions and change attached flags.
    equipment.RestoreSets(held.useAlternate, held.inactive[0], held.inactive[1]);
    for (unsigned slot = 0; slot < 7; ++slot)
        if (const uint32_t id = EquipmentCtrlMakeSavedItem(owner, held.armor[slot]); id != 0)
            equipment.RestoreArmorSlot(kEquipmentCtrlSavedArmorSlots[slot], id, held.armor[slot].itemAttached);
    for (unsigned set = 0; set < 2; ++set)
        for (unsigned hand = 0; hand < 2; ++hand)
            if (const uint32_t id = EquipmentCtrlMakeSavedItem(owner, held.hands[set][hand]); id != 0)
                equipment.RestoreHand(set == 1, hand == 0, id, held.hands[set][hand].itemAttached);
    if (artifact)
        if (const uint32_t id = EquipmentCtrlMakeSavedItem(owner, held.artifact); id != 0)
            equipment.RestoreArmorSlot(EquipmentCtrlLocation_Artifact, id, held.artifact.itemAttached);
}

} // namespace

// One sequence of calls serves both reading and writing, so the order here is the order in the
// file. Writing takes a snapshot first; reading fills a snapshot and puts it on after the block
// has ended.
void EquipmentCtrl::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    EquipmentCtrl& equipment = *this;
    const bool reading = stream->IsReading();
    EquipmentCtrlSaved held = reading ? EquipmentCtrlSaved() : EquipmentCtrlTakeSaved(equipment);
    if (reading) {
        // Reading starts from the present switches, so a value the stream leaves untouched keeps
        // its current state.
        held.useAlternate = equipment.GetAlternateEquipment();
        for (unsigned set = 0; set < 2; ++set)
            held.inactive[set] = equipment.GetWeaponSet(set == 1).IsInactive();
    }
    stream->BeginBlock();
    stream->StreamPropertyEx("useAlternate", held.useAlternate);
    // Writing stores version 1. Reading starts at 0, which stands for a block without an artifact
    // entry, and the artifact is then neither read nor put on.
    unsigned version = reading ? 0 : 1;
    stream->StreamPropertyEx("equipmentCtrlIOStreamVersion", version);
    for (EquippedItemInfo& slot : held.armor)
        slot.StreamProperties(stream);
    for (unsigned set = 0; set < 2; ++set) {
        stream->BeginBlock();
        // True for the set that is not in use.
        stream->StreamPropertyEx("alternate", held.inactive[set]);
        held.hands[set][0].StreamProperties(stream);
        held.hands[set][1].StreamProperties(stream);
        stream->EndBlock();
    }
    if (version != 0)
        held.artifact.StreamProperties(stream);
    stream->EndBlock();
    if (!reading)
        return;
    // The whole block has been read by now, so the stream stands at its end even if the parent is
    // not found; in that case no items are made.
    if (auto* character = ObjectManager::Get()->GetObject<Character>(GetParent()); character != nullptr)
        EquipmentCtrlPutOnSaved(equipment, *character, held, version != 0);
}


} // namespace GAME
