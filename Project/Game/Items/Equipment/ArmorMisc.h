#pragma once

#include <string>

#include "Game/Items/Armor.h"

namespace GAME {

// Garments: worn by dressing the character's own mesh through its garment
// manager rather than hanging on a bone.
class ArmorMisc : public Armor
{
    GAME_DECLARE_CLASS(ArmorMisc)

public:
    ArmorMisc();
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(1); }
    // The male triple for body type 1, the female for 2, the native for any
    // other.
    const ArmorMeshTriple& GetGarmentFor(int bodyType) const;

protected:
    // Reads the three triples under the prefix ("vestment", "clothing").
    void LoadGarments(const LoadTable& table, const char* prefix);

private:
    ArmorMeshTriple male;
    ArmorMeshTriple female;
    ArmorMeshTriple native;
};

class ArmorMisc_Vestment : public ArmorMisc
{
    GAME_DECLARE_CLASS(ArmorMisc_Vestment)

public:
    ArmorMisc_Vestment() = default;
    void Load(const LoadTable& table) override;
    // Shown through the garment manager, so the item itself hangs nowhere.
    void AttachItem(Character& character, const char* attachPoint) override;
    Item_Type GetItemType() const override { return Item_TypeUpperBody; }
    void SetArmorGender(Character& character) override;
    void ResetArmorGender(Character& character) override;
    virtual void SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
};

class ArmorMisc_Clothing : public ArmorMisc
{
    GAME_DECLARE_CLASS(ArmorMisc_Clothing)

public:
    ArmorMisc_Clothing() = default;
    void Load(const LoadTable& table) override;
    Item_Type GetItemType() const override { return Item_TypeClothing; }
    void SetArmorGender(Character& character) override;
    void ResetArmorGender(Character& character) override;
    virtual void SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
};

} // namespace GAME
