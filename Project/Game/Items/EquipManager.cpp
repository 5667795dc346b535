#include "Game/Items/EquipManager.h"

#include <algorithm>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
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

int EquipManager::WeaponTypeOf(unsigned itemId)
{
    const Weapon* weapon = FindObject<Weapon>(itemId);
    return weapon != nullptr ? weapon->GetWeaponType() : Weapon_TypeNone;
}

void EquipManager::AttachItemAction(unsigned itemId, EquipLocations location)
{
    if (parent == nullptr || FindObject<Item>(itemId) == nullptr || HasItem(itemId))
        return;
    EquipManagerContainer container;
    container.itemId = itemId;
    container.location = location;
    const int type = WeaponTypeOf(itemId);
    container.canUseRightHand =
        IsOneOf(type, {Weapon_TypeAxe, Weapon_TypeSword, Weapon_TypeMace, Weapon_TypeRangedOneHand});
    container.preload = IsOneOf(type, {Weapon_TypeBow, Weapon_TypeStaff});
    attached.push_back(container);
    if (location == EquipLocations_RightHand || location == EquipLocations_LeftHand)
        ForceRightHandAsNeeded();
    parent->SetAnimation(GetHandState());
}

void EquipManager::DetachItemAction(unsigned itemId)
{
    if (parent == nullptr || FindObject<Item>(itemId) == nullptr)
        return;
    const auto it = std::find_if(attached.begin(), attached.end(),
                                 [itemId](const EquipManagerContainer& c) { return c.itemId == itemId; });
    if (it != attached.end())
        attached.erase(it);
    ForceRightHandAsNeeded();
    parent->SetAnimation(GetHandState());
}

void EquipManager::ForceRightHandAsNeeded()
{
    const bool rightHandTaken = FirstAt(EquipLocations_RightHand) != nullptr;
    for (EquipManagerContainer& c : attached)
    {
        if (c.location != EquipLocations_LeftHand)
            continue;
        if (rightHandTaken)
            c.inRightHand = false;
        else if (c.canUseRightHand)
            c.inRightHand = true;
        return;
    }
}

const EquipManagerContainer* EquipManager::FirstAt(EquipLocations location) const
{
    for (const EquipManagerContainer& c : attached)
        if (c.location == location)
            return &c;
    return nullptr;
}

void EquipManager::GetAllAttachedItems(std::vector<unsigned>& ids) const
{
    for (const EquipManagerContainer& c : attached)
        ids.push_back(c.itemId);
}

void EquipManager::GetAllNonWeapons(std::vector<unsigned>& ids) const
{
    for (const EquipManagerContainer& c : attached)
        if (FindObject<Weapon>(c.itemId) == nullptr)
            ids.push_back(c.itemId);
}

bool EquipManager::HasItem(unsigned itemId) const
{
    return std::any_of(attached.begin(), attached.end(),
                       [itemId](const EquipManagerContainer& c) { return c.itemId == itemId; });
}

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
        if (attachPoint == (entry.inRightHand ? LocationToString(EquipLocations_RightHand)
                                              : LocationToString(entry.location)))
            if (Item* item = FindObject<Item>(entry.itemId); item != nullptr)
                item->SetVisibility(visible);
}

void EquipManager::AddPropAttachment(Prop& prop)
{
    ShowItemsAt(prop.GetAttachPoint(), false);
    if (parent != nullptr)
        prop.AttachProp(*parent);
    props.emplace(prop.GetObjectId(), prop.GetAttachPoint());
}

void EquipManager::RemovePropAttachment(unsigned propId)
{
    const auto found = props.find(propId);
    if (found == props.end())
        return;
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
    const unsigned id = GetLeftHandWeapon();
    return FindObject<WeaponArmor_Shield>(id) != nullptr ? id : 0;
}

EquipManager_HandState EquipManager::GetHandState() const
{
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
