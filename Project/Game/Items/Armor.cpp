/*
 * Gives worn armour the mesh and textures that fit its wearer. Load reads one triple per body
 * type; attaching picks the wearer's triple and hands it to ChangeArmorMesh, and detaching passes
 * empty names to bring back the item's own mesh. The choice is kept in currentMesh even while no
 * mesh instance exists. Loading, preloading and equipping otherwise rest on ItemEquipment.
 */
#include "Game/Items/Armor.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(Armor, ItemEquipment)

namespace {

// Record keys of the triples by body type; the three newer races name
// theirs with a "Name" ending.
const char* const kBodyKeys[6][3] = {
    {"armorMaleMesh", "armorMaleBaseTexture", "armorMaleBumpTexture"},
    {"armorFemaleMesh", "armorFemaleBaseTexture", "armorFemaleBumpTexture"},
    {"armorNativeMesh", "armorNativeBaseTexture", "armorNativeBumpTexture"},
    {"armorSatyrMeshName", "armorSatyrBaseTextureName", "armorSatyrBumpTextureName"},
    {"armorJackalManMeshName", "armorJackalManBaseTextureName", "armorJackalManBumpTextureName"},
    {"armorTigermanMeshName", "armorTigermanBaseTextureName", "armorTigermanBumpTextureName"},
};

// GetMeshForBodyType returns this by reference, so it must outlive the call and cannot be a local.
const ArmorMeshTriple kNoMesh;

} // namespace

Armor::Armor()
{
    SetIsArmor(true);
    SetEquationKeys("armorCostEquation", "", "", "", "");
}

void Armor::Load(const LoadTable& table)
{
    ItemEquipment::Load(table);
    blockSound.Load(table, "blockSound");
    impactSound.Load(table, "armorImpactSound");
    // The rows of kBodyKeys and the slots of bodyMeshes share one index, so their order must stay
    // in step with the body type values: slot 0 is type 1, slot 5 is type 6.
    for (std::size_t body = 0; body < bodyMeshes.size(); ++body)
        bodyMeshes[body] = {table.GetValue(kBodyKeys[body][0], ""), table.GetValue(kBodyKeys[body][1], ""),
                            table.GetValue(kBodyKeys[body][2], "")};
}

bool Armor::PreLoad(int elapsedMs, bool force)
{
    const bool preloaded = ItemEquipment::PreLoad(elapsedMs, force);
    // The sounds wait until the base reports success, and their own outcome does not change the
    // returned value.
    if (preloaded) {
        blockSound.PreLoad();
        impactSound.PreLoad();
    }
    return preloaded;
}

void Armor::AttachItem(Character& character, const char* attachPoint)
{
    // The mesh is chosen before the base attaches the item, so the item's own look is not what
    // gets attached first.
    SetArmorGender(character);
    ItemEquipment::AttachItem(character, attachPoint);
}

void Armor::DetachItem(Character& character)
{
    ResetArmorGender(character);
    ItemEquipment::DetachItem(character);
}

void Armor::CreateUIAttributeText(std::vector<GameTextLine>& lines) const
{
    const StoreTexts texts = CreateStoreTexts();
    AppendGameTextLines(texts.defense[0], GameTextClassItemBaseStats, lines);
    AppendBlankTextLine(lines);
    // The order of this list is the order of the bonus lines in the text.
    for (const auto* list : {&texts.defense[1], &texts.retaliation[0], &texts.retaliation[1], &texts.retaliation[2],
                             &texts.damage[0], &texts.damage[1], &texts.damage[2], &texts.character[0],
                             &texts.character[1], &texts.skill})
        AppendGameTextLines(*list, GameTextClassItemBonuses, lines);
}

const ArmorMeshTriple& Armor::GetMeshForBodyType(int bodyType) const
{
    // The check also guards the subtraction below: type 0 would give -1, which turns into a huge
    // index as std::size_t.
    if (bodyType < Character_GenderMale || bodyType > Character_GenderTigerman)
        return kNoMesh;
    return bodyMeshes[static_cast<std::size_t>(bodyType - 1)];
}

void Armor::SetArmorGender(Character& character)
{
    const ArmorMeshTriple& triple = GetMeshForBodyType(character.GetGender());
    ChangeArmorMesh(triple.mesh, triple.baseTexture, triple.bumpTexture);
}

void Armor::ResetArmorGender(Character& /*character*/)
{
    ChangeArmorMesh("", "", "");
}

void Armor::ChangeArmorMesh(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture)
{
    // Only the mesh name decides this; texture names passed with an empty mesh are ignored.
    if (mesh.empty())
    {
        currentMesh = {};
        if (GetMeshInstance() != nullptr)
            RestoreMesh();
        return;
    }
    // Recorded before the instance check, so GetCurrentMesh reports the choice even when there is
    // nothing to change yet.
    currentMesh = {mesh, baseTexture, bumpTexture};
    if (GetMeshInstance() == nullptr)
        return;
    SetMesh(mesh.c_str());
    // An empty texture name is handed on as null, not as an empty string.
    SetBaseTexture(baseTexture.empty() ? nullptr : baseTexture.c_str());
    SetBumpTexture(bumpTexture.empty() ? nullptr : bumpTexture.c_str());
}

} // namespace GAME
