#include "Game/Items/ItemRelic.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Control/Cursor/CursorHandlerRelicCombine.h"
#include "Game/Items/Equipment/ArmorJewelry.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/Equipment/WeaponHunting.h"
#include "Game/Items/Equipment/WeaponMagical.h"
#include "Game/Items/Equipment/WeaponMelee.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemRelic, Item)

namespace {

// The first matching class decides, in the order of the allowed-items keys.
bool RelicAllowedKindOf(Entity* target, unsigned& kind)
{
    const bool matches[ItemRelic::kAllowedItemKinds] = {
        DynamicCast<ArmorJewelry_Amulet>(target) != nullptr,
        DynamicCast<ArmorJewelry_Bracelet>(target) != nullptr,
        DynamicCast<ArmorJewelry_Ring>(target) != nullptr,
        DynamicCast<ArmorProtective_Forearm>(target) != nullptr,
        DynamicCast<ArmorProtective_Head>(target) != nullptr,
        DynamicCast<ArmorProtective_LowerBody>(target) != nullptr,
        DynamicCast<ArmorProtective_UpperBody>(target) != nullptr,
        DynamicCast<WeaponArmor_Shield>(target) != nullptr,
        DynamicCast<WeaponHunting_Bow>(target) != nullptr,
        DynamicCast<WeaponHunting_Spear>(target) != nullptr,
        DynamicCast<WeaponMagical_Staff>(target) != nullptr,
        DynamicCast<WeaponMelee_Axe>(target) != nullptr,
        DynamicCast<WeaponMelee_Mace>(target) != nullptr,
        DynamicCast<WeaponMelee_Sword>(target) != nullptr,
    };
    for (kind = 0; kind < ItemRelic::kAllowedItemKinds; ++kind)
        if (matches[kind])
            return true;
    return false;
}

} // namespace

void ItemRelic::Load(const LoadTable& table)
{
    Item::Load(table);
    const int level = table.GetInt("relicLevel", 1);
    relicLevel = level > 0 ? static_cast<unsigned>(level) : 0u;
    const int completed = table.GetInt("completedRelicLevel", 0);
    completedLevel = completed > 0 ? static_cast<unsigned>(completed) : 0u;
    for (unsigned kind = 0; kind < kAllowedItemKinds; ++kind)
        allowed[kind] = table.GetBool(kAllowedItemKeys[kind], false);
}

bool ItemRelic::UseRelicOn(Entity* target, bool /*byPlayer*/)
{
    Item* item = DynamicCast<Item>(target);
    if (item == nullptr || item == this || relicLevel == 0)
        return false;
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    info.relicName = GetObjectName();
    item->SetItemReplicaInfo(info);
    --relicLevel;
    return true;
}

bool ItemRelic::SameRecord(const std::string& record) const
{
    std::string mine = GetObjectName();
    std::string theirs = record;
    NormalizePath(mine);
    NormalizePath(theirs);
    return mine == theirs;
}

bool ItemRelic::TestCompatibility(const ItemRelic* other) const
{
    return other != nullptr && SameRecord(other->GetObjectName()) && !other->IsComplete();
}

bool ItemRelic::ItemUseFilter(Entity* target) const
{
    unsigned kind = 0;
    return RelicAllowedKindOf(target, kind) && allowed[kind];
}

bool ItemRelic::CanRelicBeUsedOn(Entity* target, bool& fitsIntoItem, bool showError)
{
    fitsIntoItem = false;
    if (target == nullptr || target == this)
        return false;
    if (const ItemRelic* relic = DynamicCast<ItemRelic>(target))
        return !IsComplete() && TestCompatibility(relic);
    auto* equipment = DynamicCast<ItemEquipment>(target);
    if (equipment == nullptr)
        return false;
    ItemReplicaInfo info;
    equipment->GetItemReplicaInfo(info);
    if (!info.relicName.empty()) {
        // The fitted relic lives as the equipment's own object; until it
        // does, its record alone decides.
        return SameRecord(info.relicName);
    }
    fitsIntoItem = true;
    const ItemClassification classification = equipment->GetItemClassification();
    if (classification == ItemClassificationEpic || classification == ItemClassificationLegendary) {
        if (showError && gGameEngine != nullptr)
            gGameEngine->GetDialogManager().AddDialog(12, false, 12, std::string("xtagRelicError"), true, 0, false);
        return false;
    }
    return ItemUseFilter(target);
}

CursorHandler* ItemRelic::CreateSecondaryCursorHandler(Character* character)
{
    if (!AreRequirementsMet(character))
        return nullptr;
    return new CursorHandlerRelicCombine();
}

} // namespace GAME
