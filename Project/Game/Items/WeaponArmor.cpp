/*
 * Adds shield statistics and their display to the weapon. Values go from the record into the
 * shield cost info and into working copies; the affixes then change the copies, and the getters
 * and the item text read those. Load must therefore run before InitializeEquipmentSpecial, which
 * takes its starting values from the cost info.
 */
#include "Game/Items/WeaponArmor.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeMath.h"

namespace GAME {

GAME_REGISTER_CLASS(WeaponArmor, Weapon)
GAME_REGISTER_CLASS(WeaponArmor_Shield, WeaponArmor)

void WeaponArmor::GetUIArmorSpecificText(std::vector<GameTextLine>& /*lines*/) const {}

// The kind's own lines come first through the virtual call, so a shield's block line heads the
// text. Unlike a plain weapon, the first defense list counts as base statistics here, set off from
// the damage by a blank line.
void WeaponArmor::CreateUIAttributeText(std::vector<GameTextLine>& lines) const
{
    GetUIArmorSpecificText(lines);
    const StoreTexts texts = CreateStoreTexts();
    AppendGameTextLines(texts.damage[0], GameTextClassItemBaseStats, lines);
    AppendBlankTextLine(lines);
    AppendGameTextLines(texts.defense[0], GameTextClassItemBaseStats, lines);
    // A shield shows no first character list.
    for (const auto* list : {&texts.defense[1], &texts.damage[1], &texts.damage[2], &texts.retaliation[0],
                             &texts.retaliation[1], &texts.retaliation[2], &texts.character[1], &texts.skill})
        AppendGameTextLines(*list, GameTextClassItemBonuses, lines);
}

void WeaponArmor_Shield::GetUIArmorSpecificText(std::vector<GameTextLine>& lines) const
{
    // Shows the working values, affixes included. When there is no localization or no text, an
    // empty line is still added, so the number of lines stays the same.
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = localization != nullptr ? localization->Localize("tagShieldBlockInfo",
                                                                            static_cast<double>(blockChance),
                                                                            static_cast<double>(blockDefense))
                                                   : nullptr;
    lines.emplace_back(GameTextClassItemBaseStats, text != nullptr ? std::u16string(text) : std::u16string(), false);
}

WeaponArmor_Shield::WeaponArmor_Shield()
{
    // Runs after the Weapon constructor, which named a cost equation alone; a shield names all
    // five.
    SetEquationKeys("shieldCostEquation", "shieldStrengthEquation", "shieldDexterityEquation",
                    "shieldIntelligenceEquation", "shieldLevelEquation");
    SetRequirementReductions(CharAttributeType_ShieldStrengthReqReduction,
                             CharAttributeType_ShieldDexterityReqReduction,
                             CharAttributeType_ShieldIntelligenceReqReduction);
    // Replaces the melee default. SetWeaponEnchantment passes this kind to each enchantment it
    // makes for the shield.
    SetEnchantmentKind(WeaponEnchantment_None);
}

void WeaponArmor_Shield::Load(const LoadTable& table)
{
    WeaponArmor::Load(table);
    blockSound.Load(table, "blockSound");
    // The cost info keeps the record's values unmodified, and the affix step relies on that.
    // Absorption and recovery time have no affix step, so their copies stay as loaded.
    CostInfo_ShieldAttributes& record = GetShieldCostInfo();
    record.blockChance = table.GetFloat("defensiveBlockChance", 0.0f);
    record.blockDefense = table.GetFloat("defensiveBlock", 0.0f);
    record.blockAbsorption = table.GetFloat("blockAbsorption", 0.0f);
    record.blockRecoveryTime = table.GetFloat("blockRecoveryTime", 0.0f);
    blockChance = record.blockChance;
    blockDefense = record.blockDefense;
    blockAbsorption = record.blockAbsorption;
    blockRecoveryTime = record.blockRecoveryTime;
}

void WeaponArmor_Shield::InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix)
{
    WeaponArmor::InitializeEquipmentSpecial(prefix, suffix);
    // Start from the record each time, so a second build does not compound.
    const CostInfo_ShieldAttributes& record = GetShieldCostInfo();
    blockChance = record.blockChance;
    blockDefense = record.blockDefense;
    float chance = 0.0f;
    float block = 0.0f;
    // The modifiers are percentages, added together before they are applied. A record chance of 20
    // with a prefix of 10 and a suffix of 15 gives 20 + 20 * 25 * 0.01 = 25, where applying them
    // in turn would give 25.3. A null affix adds nothing, and a negative modifier lowers the
    // value.
    for (const LoadTable* affix : {prefix, suffix})
        if (affix != nullptr)
        {
            chance += affix->GetFloat("shieldBlockChanceModifier", 0.0f);
            block += affix->GetFloat("shieldBlockModifier", 0.0f);
        }
    if (chance != 0.0f)
        blockChance += blockChance * chance * 0.01f;
    if (block != 0.0f)
        blockDefense += blockDefense * block * 0.01f;
}

int WeaponArmor_Shield::GetShieldRecoveryTime() const
{
    // The record holds seconds: 1.5 becomes 1500, and 1.2345 becomes 1234 because the fraction is
    // dropped.
    return TruncateToInt(blockRecoveryTime * 1000.0f);
}

} // namespace GAME
