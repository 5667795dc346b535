/*
 * Keeps the list of items a character wears, by id and location, and brings the character's model,
 * animation and weapon effects in line with it. Attaching and detaching update the list first,
 * then settle which hand shows a weapon, and only then derive the hand state for the animation.
 * Items are looked up by id at each use, so an item that no longer exists is passed over. Apart
 * from the list, it owns a default head piece shown while no head item is worn, and tracks props
 * that hide the items at their attach point.
 */
#include "Game/Items/EquipManager.h"

#include <algorithm>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Inventory/ItemMatching.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Items/Weapon.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Skills/Effects/Prop.h"

namespace GAME {

namespace {

bool IsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// An id that finds no weapon gives Weapon_TypeNone, so GetHandState can pass on the 0 it gets for
// an empty hand.
int EquipManager::WeaponTypeOf(unsigned itemId)
{
    const Weapon* weapon = FindObject<Weapon>(itemId);
    return weapon != nullptr ? weapon->GetWeaponType() : Weapon_TypeNone;
}

EquipManager::~EquipManager()
{
    // Only the default head piece is destroyed here; worn items are merely referred to by id. The
    // object manager may already be gone at shutdown, so its existence is checked before any
    // lookup.
    if (defaultHeadPiece != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (Item* head = FindObject<Item>(defaultHeadPiece); head != nullptr)
            ObjectManager::Get()->DestroyObjectEx(head, __FILE__, __LINE__);
}

void EquipManager::Load(const LoadTable& table)
{
    const std::string record = table.GetValue("defaultHeadPiece", "");
    // A record that names no head piece leaves an earlier one in place.
    if (record.empty())
        return;
    // A reload replaces the piece made before.
    if (Item* old = FindObject<Item>(defaultHeadPiece); old != nullptr) {
        // The parent lets go of the piece while it still exists; destroying it first would leave
        // the parent attached to a dead object.
        if (parent != nullptr)
            parent->Detach(old);
        ObjectManager::Get()->DestroyObjectEx(old, __FILE__, __LINE__);
    }
    // Cleared before the new piece is made, so a failed creation leaves 0 and not the id of the
    // destroyed one.
    defaultHeadPiece = 0;
    ItemReplicaInfo info;
    info.baseName = record;
    info.seed = 0;
    Item* head = Item::CreateItem(info);
    if (head == nullptr)
        return;
    // The piece is remembered but not added to the attached list, so GetItemId and the item counts
    // do not report it.
    defaultHeadPiece = head->GetObjectId();
    if (parent != nullptr)
        parent->Attach(head, Coords::Identity(), LocationToString(EquipLocations_Head), false, false);
}

bool EquipManager::PreLoad(int priority, bool force)
{
    // In the loop the item's PreLoad stands before "&& done" on purpose: the other way round, the
    // first unfinished item would keep the later ones from being preloaded.
    bool done = true;
    for (const EquipManagerContainer& c : attached)
        if (c.preload)
            if (Item* item = FindObject<Item>(c.itemId); item != nullptr)
                done = item->PreLoad(priority, force) && done;
    return done;
}

void EquipManager::ShowDefaultHeadPiece(bool visible)
{
    if (Item* head = FindObject<Item>(defaultHeadPiece); head != nullptr)
        head->SetVisibility(visible);
}

void EquipManager::AttachItemAction(unsigned itemId, EquipLocations location)
{
    Item* item = FindObject<Item>(itemId);
    if (parent == nullptr || item == nullptr)
        return;
    // A second entry with the same id would survive a detach, which erases only one.
    if (HasItem(itemId)) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "EquipManager: Attempt to attach item twice (ID:%d)", itemId);
        return;
    }
    EquipManagerContainer container;
    container.itemId = itemId;
    container.location = location;
    // An item that is not a weapon gets Weapon_TypeNone, which is in neither list below, so both
    // flags stay false.
    const int type = WeaponTypeOf(itemId);
    container.canUseRightHand =
        IsOneOf(type, {Weapon_TypeAxe, Weapon_TypeSword, Weapon_TypeMace, Weapon_TypeRangedOneHand});
    container.preload = IsOneOf(type, {Weapon_TypeBow, Weapon_TypeStaff});
    // Must come before ForceRightHandAsNeeded and GetHandState, since both read this list.
    attached.push_back(container);
    // The test relies on the order of the enumeration. An item at a location outside the range is
    // still listed and announced, but not attached to the model.
    if (location >= EquipLocations_RightHand && location <= EquipLocations_Artifact) {
        const char* point = LocationToString(location);
        // A location without an attach point name passes null.
        item->AttachItem(*parent, *point != '\0' ? point : nullptr);
        if (location == EquipLocations_RightHand || location == EquipLocations_LeftHand)
            ForceRightHandAsNeeded();
        else if (location == EquipLocations_Head)
            ShowDefaultHeadPiece(false);
    }
    GameEvent_ItemAttached event;
    event.parentId = parent->GetObjectId();
    event.itemId = itemId;
    if (EventManager* events = EventManager::Get(); events != nullptr)
        events->Send(&event, kItemAttachedEventId);
    // Comes after the hands are settled, because the hand state depends on inRightHand.
    parent->SetAnimation(GetHandState());
    // A weapon that arrives after the enchantment was set still receives it here.
    if (auto* weapon = DynamicCast<Weapon>(item); weapon != nullptr)
        weapon->SetWeaponEnchantment(*parent, weaponEnchantment);
}

void EquipManager::DetachItemAction(unsigned itemId)
{
    Item* item = FindObject<Item>(itemId);
    if (parent == nullptr || item == nullptr)
        return;
    // The effect is taken off while the weapon is still attached to the parent.
    if (auto* weapon = DynamicCast<Weapon>(item); weapon != nullptr)
        weapon->SetWeaponEnchantment(*parent, "");
    const auto it = std::find_if(attached.begin(), attached.end(),
                                 [itemId](const EquipManagerContainer& c) { return c.itemId == itemId; });
    if (it != attached.end()) {
        // Read before the erase, which makes the iterator invalid.
        const bool head = it->location == EquipLocations_Head;
        attached.erase(it);
        if (head)
            ShowDefaultHeadPiece(true);
    }
    item->DetachItem(*parent);
    // Runs after the erase so that the freed right hand is seen as empty: with swords in both
    // hands, removing the right one moves the left one over.
    ForceRightHandAsNeeded();
    parent->SetAnimation(GetHandState());
    GameEvent_ItemDetached event;
    event.parentId = parent->GetObjectId();
    event.itemId = itemId;
    if (EventManager* events = EventManager::Get(); events != nullptr)
        events->Send(&event, kItemDetachedEventId);
}

void EquipManager::RemoveItem(const std::string& recordName)
{
    // The ids are collected first because DetachItemAction erases from the list that is being
    // walked.
    std::vector<unsigned> matching;
    for (const EquipManagerContainer& c : attached)
        if (const Item* item = FindObject<Item>(c.itemId); item != nullptr && IsSamePath(item->GetObjectName(), recordName))
            matching.push_back(c.itemId);
    for (unsigned id : matching)
        DetachItemAction(id);
}

void EquipManager::ReattachAt(unsigned itemId, const char* attachPoint)
{
    Item* item = FindObject<Item>(itemId);
    if (item == nullptr || parent == nullptr)
        return;
    // Changes only where the model is attached. The entry keeps its location, and no attach or
    // detach event is sent.
    parent->Detach(item);
    parent->Attach(item, Coords::Identity(), attachPoint, false, false);
}

// Shows a lone left-hand weapon in the right hand and moves it back once that hand is needed. A
// sword equipped left with the right hand empty goes to "R Hand" with inRightHand set, while its
// location stays the left hand. When an axe is then equipped right, the sword returns to "L Hand".
// Weapons without canUseRightHand, such as a bow, stay where they are.
void EquipManager::ForceRightHandAsNeeded()
{
    const bool rightHandTaken = FirstAt(EquipLocations_RightHand) != nullptr;
    for (EquipManagerContainer& c : attached)
    {
        if (c.location != EquipLocations_LeftHand)
            continue;
        if (rightHandTaken && c.inRightHand) {
            c.inRightHand = false;
            ReattachAt(c.itemId, LocationToString(EquipLocations_LeftHand));
        } else if (!rightHandTaken && !c.inRightHand && c.canUseRightHand) {
            c.inRightHand = true;
            ReattachAt(c.itemId, LocationToString(EquipLocations_RightHand));
        }
        // Only the first left-hand entry is considered.
        return;
    }
}

// The pointer leads into the attached list and is valid only until an item is added or removed.
// With several entries at one location, the earliest attached wins.
const EquipManagerContainer* EquipManager::FirstAt(EquipLocations location) const
{
    for (const EquipManagerContainer& c : attached)
        if (c.location == location)
            return &c;
    return nullptr;
}

void EquipManager::GetAllAttachedItems(std::vector<unsigned>& ids) const
{
    // Ids are appended; whatever the caller's vector already holds stays, as in the two methods
    // below.
    for (const EquipManagerContainer& c : attached)
        ids.push_back(c.itemId);
}

void EquipManager::GetAllNonWeapons(std::vector<unsigned>& ids) const
{
    for (const EquipManagerContainer& c : attached)
        if (FindObject<Weapon>(c.itemId) == nullptr)
            ids.push_back(c.itemId);
}

void EquipManager::GetAllArmor(std::vector<unsigned>& ids) const
{
    for (const EquipManagerContainer& c : attached)
        if (FindObject<Armor>(c.itemId) != nullptr)
            ids.push_back(c.itemId);
}

bool EquipManager::HasItem(unsigned itemId) const
{
    // Needs only the id, whereas the search by record name must find the object to read its name.
    return std::any_of(attached.begin(), attached.end(),
                       [itemId](const EquipManagerContainer& c) { return c.itemId == itemId; });
}

bool EquipManager::HasItem(const std::string& recordName) const
{
    for (const EquipManagerContainer& c : attached)
        if (const Item* item = FindObject<Item>(c.itemId); item != nullptr && IsSamePath(item->GetObjectName(), recordName))
            return true;
    return false;
}

bool EquipManager::HasItemEquipped(const std::string& baseName, const std::vector<std::string>& prefixNames,
                                   const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    return GetItemCount(baseName, prefixNames, suffixNames, completeOnly) > 0;
}

int EquipManager::GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                               const std::vector<std::string>& suffixNames, bool completeOnly) const
{
    // Counts items, not distinct records, so two equal rings give 2.
    int count = 0;
    for (const EquipManagerContainer& c : attached)
        if (const Item* item = FindObject<Item>(c.itemId); item != nullptr)
            if (ItemMatchesNames(*item, baseName, prefixNames, suffixNames, completeOnly))
                ++count;
    return count;
}

WorldCoords EquipManager::GetAttachCoords(EquipLocations location) const
{
    if (parent == nullptr)
        return WorldCoords();
    // Locations without an attach point of their own borrow a near one: neck and artifact use the
    // head, a finger uses the right hand. Others without a name fall back to the parent's own
    // coordinates.
    EquipLocations point = location;
    if (location == EquipLocations_Neck || location == EquipLocations_Artifact)
        point = EquipLocations_Head;
    else if (location == EquipLocations_Finger)
        point = EquipLocations_RightHand;
    const char* name = LocationToString(point);
    if (*name == '\0')
        return parent->GetCoords();
    return parent->GetAttachedCoords(Name::Create(name));
}

void EquipManager::SetWeaponEnchantment(const std::string& effectName)
{
    if (effectName == weaponEnchantment)
        return;
    // Stored even without a parent, so that AttachItemAction can give it to weapons attached
    // later. The test above spares weapons a repeat of the same effect.
    weaponEnchantment = effectName;
    if (parent == nullptr)
        return;
    for (const EquipManagerContainer& c : attached)
        if (Weapon* weapon = FindObject<Weapon>(c.itemId); weapon != nullptr)
            weapon->SetWeaponEnchantment(*parent, effectName);
}

EquipLocations EquipManager::StringToLocation(const std::string& name)
{
    // Only locations that LocationToString gives a name are tried, so an empty text matches none
    // of them and ends as EquipLocations_None. The comparison is case-sensitive.
    for (EquipLocations location : {EquipLocations_RightHand, EquipLocations_LeftHand, EquipLocations_UpperBody,
                                    EquipLocations_LowerBody, EquipLocations_Head, EquipLocations_Forearm})
        if (name == LocationToString(location))
            return location;
    return EquipLocations_None;
}

std::size_t EquipManager::CalculateAllocatedMemory() const
{
    // An estimate from reserved capacity, not from used size. The items and props themselves are
    // not included, and each prop entry is charged a flat four pointers on top of its data.
    std::size_t bytes = attached.capacity() * sizeof(EquipManagerContainer) + weaponEnchantment.capacity();
    for (const auto& [id, point] : props)
        bytes += sizeof(id) + point.capacity() + 4 * sizeof(void*);
    return bytes;
}

// These names serve both as attach points on the model and as the keys for matching props, so
// callers test for the empty text before attaching.
const char* EquipManager::LocationToString(EquipLocations location)
{
    switch (location) {
    case EquipLocations_RightHand:
        return "R Hand";
    case EquipLocations_LeftHand:
        return "L Hand";
    case EquipLocations_UpperBody:
        return "Upper Body";
    case EquipLocations_LowerBody:
        return "Lower Body";
    case EquipLocations_Head:
        return "Head";
    case EquipLocations_Forearm:
        return "Forearm";
    default:
        return "";
    }
}

void EquipManager::ShowItemsAt(const std::string& attachPoint, bool visible)
{
    for (const EquipManagerContainer& entry : attached)
        if (attachPoint == LocationToString(entry.location))
            if (Item* item = FindObject<Item>(entry.itemId); item != nullptr)
                item->SetVisibility(visible);
}

void EquipManager::AddPropAttachment(Prop& prop)
{
    // Items at the prop's point are hidden, not detached, so they stay in the list and still count
    // as worn.
    ShowItemsAt(prop.GetAttachPoint(), false);
    if (parent != nullptr)
        prop.AttachProp(*parent);
    // The attach point is stored with the id, so RemovePropAttachment can show the items again
    // even if the prop no longer exists.
    props.emplace(prop.GetObjectId(), prop.GetAttachPoint());
}

void EquipManager::RemovePropAttachment(unsigned propId)
{
    const auto found = props.find(propId);
    if (found == props.end())
        return;
    // Must precede the erase, which destroys the stored attach point.
    ShowItemsAt(found->second, true);
    props.erase(found);
    if (Prop* prop = FindObject<Prop>(propId); prop != nullptr && parent != nullptr)
        prop->DetachProp(*parent);
}

unsigned EquipManager::GetItemId(EquipLocations location) const
{
    const EquipManagerContainer* c = FirstAt(location);
    return c != nullptr ? c->itemId : 0;
}

// Reports the weapon shown in the right hand: the right-hand entry, or else a left-hand entry
// moved over by ForceRightHandAsNeeded. With a single sword equipped left, this gives its id and
// GetLeftHandWeapon gives 0, so one weapon is not reported for both hands.
unsigned EquipManager::GetRightHandWeapon() const
{
    const EquipManagerContainer* c = FirstAt(EquipLocations_RightHand);
    if (c == nullptr)
    {
        c = FirstAt(EquipLocations_LeftHand);
        if (c != nullptr && !c->inRightHand)
            c = nullptr;
    }
    return c != nullptr && FindObject<Weapon>(c->itemId) != nullptr ? c->itemId : 0;
}

unsigned EquipManager::GetLeftHandWeapon() const
{
    const EquipManagerContainer* c = FirstAt(EquipLocations_LeftHand);
    return c != nullptr && !c->inRightHand && FindObject<Weapon>(c->itemId) != nullptr ? c->itemId : 0;
}

unsigned EquipManager::GetLeftHandShield() const
{
    // The shield must itself be found as a Weapon, or GetLeftHandWeapon already gives 0.
    const unsigned id = GetLeftHandWeapon();
    return FindObject<WeaponArmor_Shield>(id) != nullptr ? id : 0;
}

EquipManager_HandState EquipManager::GetHandState() const
{
    // The left hand is judged first. A sword there means two weapons, since a lone one counts as
    // the right hand's; sword left and axe right give dual wield, a single sword gives
    // single-handed. A left-hand type not tested here leaves the decision to the right hand, and
    // with no match there either the result is unarmed.
    const int left = WeaponTypeOf(GetLeftHandWeapon());
    const int right = WeaponTypeOf(GetRightHandWeapon());
    if (IsOneOf(left, {Weapon_TypeAxe, Weapon_TypeSword, Weapon_TypeMace}))
        return EquipManager_HandStateDualWield;
    if (left == Weapon_TypeBow)
        return EquipManager_HandStateBow;
    if (left == Weapon_TypeStaff)
        return EquipManager_HandStateStaff;
    if (left == Weapon_TypeRangedOneHand)
        return EquipManager_HandStateDualRanged;
    if (right == Weapon_TypeStaff)
        return EquipManager_HandStateStaff;
    if (IsOneOf(right, {Weapon_TypeAxe, Weapon_TypeSword, Weapon_TypeMace, Weapon_TypeMagical}))
        return EquipManager_HandStateSingleHanded;
    if (right == Weapon_TypeSpear)
        return EquipManager_HandStateSpear;
    if (right == Weapon_TypeRangedOneHand)
        return EquipManager_HandStateRangedOneHand;
    return EquipManager_HandStateUnarmed;
}

} // namespace GAME
