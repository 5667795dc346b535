/*
 * Declares jewellery as armour in three wearable forms that differ in the item type they report
 * and the equation keys their constructors choose, while the market type and hint tag come from
 * the shared base.
 */
#pragma once

#include "Game/Items/Armor.h"

namespace GAME {

// Rings, bracelets and amulets: priced by the jewellery equation and eased
// by the jewellery requirement reductions.
class ArmorJewelry : public Armor
{
    GAME_DECLARE_CLASS(ArmorJewelry)

public:
    ArmorJewelry();
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(4); }
    const char* GetHintTag() const { return "xtagArtifactReagentTypeJewelry"; }
};

class ArmorJewelry_Ring : public ArmorJewelry
{
    GAME_DECLARE_CLASS(ArmorJewelry_Ring)

public:
    ArmorJewelry_Ring();
    Item_Type GetItemType() const override { return Item_TypeFinger; }
};

class ArmorJewelry_Bracelet : public ArmorJewelry
{
    GAME_DECLARE_CLASS(ArmorJewelry_Bracelet)

public:
    ArmorJewelry_Bracelet();
    // Forearm armour in ArmorProtective_Forearm reports this same type, so the item type alone
    // does not tell a bracelet from a bracer.
    Item_Type GetItemType() const override { return Item_TypeForearm; }
};

class ArmorJewelry_Amulet : public ArmorJewelry
{
    GAME_DECLARE_CLASS(ArmorJewelry_Amulet)

public:
    ArmorJewelry_Amulet();
    Item_Type GetItemType() const override { return Item_TypeNeck; }
};

} // namespace GAME
