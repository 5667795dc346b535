#pragma once

#include "Game/Items/Armor.h"

namespace GAME {

// Armour that protects one hit region of the body.
class ArmorProtective : public Armor
{
    GAME_DECLARE_CLASS(ArmorProtective)

public:
    ArmorProtective();
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(1); }
};

class ArmorProtective_Head : public ArmorProtective
{
    GAME_DECLARE_CLASS(ArmorProtective_Head)

public:
    ArmorProtective_Head();
    Item_Type GetItemType() const override { return Item_TypeHead; }
};

// Body armour also holds the wearer's chest in place while worn.
class ArmorProtective_UpperBody : public ArmorProtective
{
    GAME_DECLARE_CLASS(ArmorProtective_UpperBody)

public:
    ArmorProtective_UpperBody();
    Item_Type GetItemType() const override { return Item_TypeUpperBody; }
    void SetArmorGender(Character& character) override;
    void ResetArmorGender(Character& character) override;
};

class ArmorProtective_LowerBody : public ArmorProtective
{
    GAME_DECLARE_CLASS(ArmorProtective_LowerBody)

public:
    ArmorProtective_LowerBody();
    Item_Type GetItemType() const override { return Item_TypeLowerBody; }
};

class ArmorProtective_Forearm : public ArmorProtective
{
    GAME_DECLARE_CLASS(ArmorProtective_Forearm)

public:
    ArmorProtective_Forearm();
    // Lying on the ground it plays the game's forearm idle animation.
    void Load(const LoadTable& table) override;
    Item_Type GetItemType() const override { return Item_TypeForearm; }
};

} // namespace GAME
