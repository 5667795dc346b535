/*
 * Holds the attributes loaded from records and passes requests for text, cost, scaling or
 * accumulation on to each of them in store order. The Load methods fix which attributes a
 * character, an item, a skill or a skill's penalty may have, and each starts by clearing the
 * store. Items bring prefix and suffix records and a jitter for many of their values; the others
 * read a single record. After loading, the contents are read by level index, and a character's own
 * values can be replaced through SetBaseValue.
 */
#include "Game/Attributes/Character/CharAttributeStore.h"

#include "Engine/Framework/Engine.h"

namespace GAME {

// Both lists are appended to in store order, so the order in which attributes were added decides
// the order of the lines.
void CharAttributeStore::CreateText(std::vector<std::u16string>& headerTexts, std::vector<std::u16string>& texts,
                                    unsigned index) const
{
    for (const auto& attribute : attributes)
        attribute->CreateText(index, headerTexts, texts);
}

void CharAttributeStore::CreateNextText(std::vector<std::u16string>& headerTexts, std::vector<std::u16string>& texts,
                                        unsigned index, unsigned nextIndex) const
{
    // The attribute takes the indices first and the lists last, the reverse of this method.
    // Swapping the two indices would compile and show the current level's value as the next one.
    for (const auto& attribute : attributes)
        attribute->CreateNextText(index, nextIndex, headerTexts, texts);
}

// Null is dropped here, which lets the loops above and below use each entry unchecked. Duplicates
// are not rejected: two attributes of one type both count in texts, costs and accumulation.
void CharAttributeStore::AddToStore(CharAttribute* attribute)
{
    if (attribute != nullptr)
        attributes.emplace_back(attribute);
}

// Adds on top of what the accumulator already holds, so several stores can feed one; clearing it
// is up to the caller. All attributes are read at the same level.
void CharAttributeStore::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const
{
    for (const auto& attribute : attributes)
        attribute->AddToAccumulator(accumulator, index);
}

// Changes the stored values, so repeated calls compound: 100 scaled by 10 gives 110, and scaled by
// 10 again gives 121. Attributes that override ScaleAttribute with an empty body keep their
// values.
void CharAttributeStore::ScaleAttributes(float percent)
{
    for (const auto& attribute : attributes)
        attribute->ScaleAttribute(percent);
}

// Adds to info without resetting it, so the costs of several stores can be collected together.
void CharAttributeStore::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    for (const auto& attribute : attributes)
        attribute->GetCostInfo(info);
}

std::size_t CharAttributeStore::CalculateAllocatedMemory() const
{
    // Counts reserved slots, used or not. The operand of sizeof is not evaluated, so attributes[0]
    // is fine in an empty store.
    std::size_t bytes = attributes.capacity() * sizeof(attributes[0]);
    for (const auto& attribute : attributes)
        bytes += sizeof(*attribute) + attribute->CalculateAllocatedMemory();
    return bytes;
}

// Shared by the equipment and skill stores. It doesn't clear, since its callers have already
// loaded other attributes by then. Seven item groups times three requirements make 21 attributes.
void CharAttributeStore::LoadRequirementReductions(const LoadTable& base, const LoadTable* prefix,
                                                   const LoadTable* suffix)
{
    // Jitter is 0 throughout, as a reduction in the base record is meant to apply as written;
    // AddJitter leaves values alone at 0 percent.
    LoadAttribute<CharAttributeVal_WeaponStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_WeaponDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_WeaponIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_MeleeStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_MeleeDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_MeleeIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ArmorStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ArmorDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ArmorIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_JewelryStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_JewelryDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_JewelryIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ShieldStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ShieldDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_ShieldIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_HuntingStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_HuntingDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_HuntingIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_StaffStrengthReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_StaffDexterityReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_StaffIntelligenceReqReduction>(base, prefix, suffix, 0.0f, false);
}

// ---- The character's own store ----

void CharAttributeStore_Bio::Load(const LoadTable& table)
{
    // Reloading must start from an empty store, because AddToStore accepts duplicates and a
    // doubled attribute would count twice in the accumulator.
    Clear();
    // Strength, intelligence, dexterity, life and mana are always held, so
    // saves and replicas can set them.
    LoadAttribute<CharAttributeVal_Strength>(table, nullptr, nullptr, 0.0f, true);
    LoadAttribute<CharAttributeVal_Intelligence>(table, nullptr, nullptr, 0.0f, true);
    LoadAttribute<CharAttributeVal_Dexterity>(table, nullptr, nullptr, 0.0f, true);
    LoadAttribute<CharAttributeVal_Life>(table, nullptr, nullptr, 0.0f, true);
    // Loaded without the flag that keeps an attribute regardless of its content. For a type that
    // is not held, SetBaseValue only logs a warning and GetBaseValue returns 0.
    LoadAttribute<CharAttributeVal_LifeRegen>(table);
    LoadAttribute<CharAttributeVal_Mana>(table, nullptr, nullptr, 0.0f, true);
    LoadAttribute<CharAttributeVal_ManaRegen>(table);
    LoadAttribute<CharAttributeVal_AttackSpeed>(table);
    LoadAttribute<CharAttributeVal_SpellCastSpeed>(table);
    LoadAttribute<CharAttributeVal_RunSpeed>(table);
    LoadAttribute<CharAttributeVal_OffensiveAbility>(table);
    LoadAttribute<CharAttributeVal_DefensiveAbility>(table);
}

// Replaces the value of an attribute already held and never creates one, so Load must run first.
// The level list shrinks to this single value, which then serves every level from 1 up.
void CharAttributeStore_Bio::SetBaseValue(CharAttributeType type, float value)
{
    for (const auto& attribute : GetAttributes())
    {
        // The type alone doesn't tell an amount from a percentage, since Val and Mod classes can
        // share one. The match is unambiguous here because Load adds only Val classes.
        if (attribute->GetType() == type)
        {
            attribute->SetBaseValue(value);
            return;
        }
    }
    // The engine may not exist yet or any more, so the warning is dropped without one.
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "CharAttributeStore_Bio: Could not find type (%u) to set base values",
                     static_cast<unsigned>(type));
}

// Reads level 1, which after SetBaseValue is the value set. A result of 0 can mean either a stored
// 0 or a type that is not held.
float CharAttributeStore_Bio::GetBaseValue(CharAttributeType type) const
{
    for (const auto& attribute : GetAttributes())
        if (attribute->GetType() == type)
            return attribute->GetValue(1);
    return 0.0f;
}

// ---- Equipment ----

void CharAttributeStore_Equipment::Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                                        bool noBaseAttackSpeed)
{
    Clear();
    // Held even when the record gives no number, because its header line is built from the tag,
    // not the value. Its class ignores affix records and jitter, so those arguments have no effect
    // on it.
    if (!noBaseAttackSpeed)
        LoadAttribute<CharAttributeVal_BaseAttackSpeed>(base, prefix, suffix, 0.0f, true);
    // Percent of jitter for the base record's values: 50 can become anything from 40 to 60 in
    // whole steps. It is below AddJitter's cap of 50, so it applies in full. Prefix and suffix
    // records carry their own percentage.
    const float jitter = 20.0f;
    LoadAttribute<CharAttributeVal_Strength>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_Strength>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_Intelligence>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_Intelligence>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_Dexterity>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_Dexterity>(base, prefix, suffix, jitter, false);
    // The flat life amount takes no jitter, while its percentage on the next line does. Life and
    // mana regeneration below are split the same way.
    LoadAttribute<CharAttributeVal_Life>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_Life>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_LifeRegen>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_LifeRegen>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_Mana>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_Mana>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_ManaRegen>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_ManaRegen>(base, prefix, suffix, jitter, false);
    // The flat reserve adds nothing to the item's price, as its GetCostInfo is empty.
    LoadAttribute<CharAttributeVal_ManaLimitReserve>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_ManaLimitReserve>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_ManaLimitReserveReduction>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeMod_ManaLimitReserveReduction>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_OffensiveAbility>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_OffensiveAbilityModifier>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_DefensiveAbility>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_DefensiveAbilityModifier>(base, prefix, suffix, jitter, false);
    // Adds up with the single speed modifiers below: total speed 10 and attack speed 5 on one item
    // give an attack speed modifier of 15.
    LoadAttribute<CharAttributeMod_TotalSpeed>(base, prefix, suffix, jitter, false);
    // Flat speeds are loaded with jitter 0 and their modifiers with 20.
    LoadAttribute<CharAttributeVal_AttackSpeed>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_AttackSpeed>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_SpellCastSpeed>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_SpellCastSpeed>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_RunSpeed>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeMod_RunSpeed>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_DefensiveBlockRecoveryReduction>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_EnergyAbsorptionPercent>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_DodgePercent>(base, prefix, suffix, jitter, false);
    LoadAttribute<CharAttributeVal_DeflectProjectile>(base, prefix, suffix, jitter, false);
    // From here to the end jitter is 0 again, for the requirement reductions and the experience
    // bonus alike.
    LoadAttribute<CharAttributeVal_GlobalReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadRequirementReductions(base, prefix, suffix);
    LoadAttribute<CharAttributeVal_LevelReqReduction>(base, prefix, suffix, 0.0f, false);
    LoadAttribute<CharAttributeVal_IncreasedExperience>(base, prefix, suffix, 0.0f, false);
}

// ---- Skills ----

void CharAttributeStore_Skill::Load(const LoadTable& table)
{
    // The list matches the equipment one, less base attack speed and the two mana reserve
    // attributes. There are no affix records, so the level list is what makes a value grow with
    // the skill.
    Clear();
    LoadAttribute<CharAttributeVal_Strength>(table);
    LoadAttribute<CharAttributeMod_Strength>(table);
    LoadAttribute<CharAttributeVal_Intelligence>(table);
    LoadAttribute<CharAttributeMod_Intelligence>(table);
    LoadAttribute<CharAttributeVal_Dexterity>(table);
    LoadAttribute<CharAttributeMod_Dexterity>(table);
    LoadAttribute<CharAttributeVal_Life>(table);
    LoadAttribute<CharAttributeMod_Life>(table);
    LoadAttribute<CharAttributeVal_LifeRegen>(table);
    LoadAttribute<CharAttributeMod_LifeRegen>(table);
    LoadAttribute<CharAttributeVal_Mana>(table);
    LoadAttribute<CharAttributeMod_Mana>(table);
    LoadAttribute<CharAttributeVal_ManaRegen>(table);
    LoadAttribute<CharAttributeMod_ManaRegen>(table);
    // Only the reduction of the reserve is loaded here. The reserve itself goes into
    // CharAttributeStore_SkillPenalty, so a skill's cost can be handled apart from its bonuses.
    LoadAttribute<CharAttributeVal_ManaLimitReserveReduction>(table);
    LoadAttribute<CharAttributeMod_ManaLimitReserveReduction>(table);
    LoadAttribute<CharAttributeVal_OffensiveAbility>(table);
    LoadAttribute<CharAttributeVal_OffensiveAbilityModifier>(table);
    LoadAttribute<CharAttributeVal_DefensiveAbility>(table);
    LoadAttribute<CharAttributeVal_DefensiveAbilityModifier>(table);
    LoadAttribute<CharAttributeMod_TotalSpeed>(table);
    LoadAttribute<CharAttributeVal_RunSpeed>(table);
    LoadAttribute<CharAttributeMod_RunSpeed>(table);
    LoadAttribute<CharAttributeVal_AttackSpeed>(table);
    LoadAttribute<CharAttributeMod_AttackSpeed>(table);
    LoadAttribute<CharAttributeVal_SpellCastSpeed>(table);
    LoadAttribute<CharAttributeMod_SpellCastSpeed>(table);
    LoadAttribute<CharAttributeVal_DefensiveBlockRecoveryReduction>(table);
    LoadAttribute<CharAttributeVal_EnergyAbsorptionPercent>(table);
    LoadAttribute<CharAttributeVal_DodgePercent>(table);
    LoadAttribute<CharAttributeVal_DeflectProjectile>(table);
    LoadAttribute<CharAttributeVal_GlobalReqReduction>(table);
    // Null prefix and suffix: the skill's record is the only source.
    LoadRequirementReductions(table, nullptr, nullptr);
    LoadAttribute<CharAttributeVal_LevelReqReduction>(table);
    LoadAttribute<CharAttributeVal_IncreasedExperience>(table);
}

// Holds just the mana reserve, as an amount and as a percentage. An attribute added here as well
// as in CharAttributeStore_Skill would count twice wherever both stores feed one accumulator.
void CharAttributeStore_SkillPenalty::Load(const LoadTable& table)
{
    Clear();
    LoadAttribute<CharAttributeVal_ManaLimitReserve>(table);
    LoadAttribute<CharAttributeMod_ManaLimitReserve>(table);
}

} // namespace GAME
