/*
 * Dresses a character by handing mesh and texture names to its garment manager. Load reads one
 * triple for each body type under the subclass's key prefix, SetArmorGender picks the triple that
 * fits the wearer, and ResetArmorGender sends empty names down the same path. The triples are
 * filled only during Load, so it has to run before a garment is put on.
 */
#include "Game/Items/Equipment/ArmorMisc.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(ArmorMisc, Armor)
GAME_REGISTER_CLASS(ArmorMisc_Vestment, ArmorMisc)
GAME_REGISTER_CLASS(ArmorMisc_Clothing, ArmorMisc)

ArmorMisc::ArmorMisc()
{
    SetRequirementReductions(CharAttributeType_ArmorStrengthReqReduction, CharAttributeType_ArmorDexterityReqReduction,
                             CharAttributeType_ArmorIntelligenceReqReduction);
}

void ArmorMisc::LoadGarments(const LoadTable& table, const char* prefix)
{
    // A key is the prefix, then the body, then the part: "vestment" with "Male" reads
    // "vestmentMaleMesh", "vestmentMaleBaseTexture" and "vestmentMaleBumpTexture". The prefix must
    // not be null, because a std::string is built from it.
    auto read = [&](const char* body) {
        const std::string key = std::string(prefix) + body;
        return ArmorMeshTriple{table.GetValue(key + "Mesh", ""), table.GetValue(key + "BaseTexture", ""),
                               table.GetValue(key + "BumpTexture", "")};
    };
    male = read("Male");
    female = read("Female");
    native = read("Native");
}

// The result refers to a member of this item, so it must not be kept beyond the item's life.
const ArmorMeshTriple& ArmorMisc::GetGarmentFor(int bodyType) const
{
    if (bodyType == Character_GenderMale)
        return male;
    if (bodyType == Character_GenderFemale)
        return female;
    return native;
}

void ArmorMisc_Vestment::Load(const LoadTable& table)
{
    ArmorMisc::Load(table);
    LoadGarments(table, "vestment");
}

void ArmorMisc_Vestment::AttachItem(Character& character, const char* /*attachPoint*/)
{
    // The caller's attach point is dropped and null goes to the base instead, so the base's attach
    // step still runs without a place to hang the item.
    ArmorMisc::AttachItem(character, nullptr);
}

void ArmorMisc_Vestment::SetArmorGender(Character& character)
{
    const ArmorMeshTriple& garment = GetGarmentFor(character.GetGender());
    SetVestment(character, garment.mesh, garment.baseTexture, garment.bumpTexture);
}

void ArmorMisc_Vestment::ResetArmorGender(Character& character)
{
    SetVestment(character, "", "", "");
}

// Both putting on and taking off come through this virtual, so an override also receives the three
// empty names sent by ResetArmorGender.
void ArmorMisc_Vestment::SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                     const std::string& bumpTexture)
{
    character.GetGarmentManager().SetVestment(character, mesh, baseTexture, bumpTexture);
}

void ArmorMisc_Clothing::Load(const LoadTable& table)
{
    ArmorMisc::Load(table);
    LoadGarments(table, "clothing");
}

void ArmorMisc_Clothing::SetArmorGender(Character& character)
{
    const ArmorMeshTriple& garment = GetGarmentFor(character.GetGender());
    SetClothing(character, garment.mesh, garment.baseTexture, garment.bumpTexture);
}

void ArmorMisc_Clothing::ResetArmorGender(Character& character)
{
    SetClothing(character, "", "", "");
}

// The clothing twin of SetVestment: it fills a separate garment slot in the manager, so the two
// setters are not interchangeable.
void ArmorMisc_Clothing::SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                                     const std::string& bumpTexture)
{
    character.GetGarmentManager().SetClothing(character, mesh, baseTexture, bumpTexture);
}

} // namespace GAME
