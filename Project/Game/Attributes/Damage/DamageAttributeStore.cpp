/*
 * Keeps the damage attributes of an item or skill in three owning lists and turns them into combat
 * packets, tooltip lines and cost figures. Load empties the lists, reads the global chance and
 * then loads the attribute kinds one after another; attributes end up in the always-on list, the
 * group applied as a whole, or the group from which one member is picked. Combat goes through
 * Apply, which rolls the global chance once for both groups, while tooltips put each group under a
 * heading through GroupText. The lists keep insertion order, so the order of the load calls
 * decides the order of tooltip lines and of random draws.
 */
#include "Game/Attributes/Damage/DamageAttributeStore.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"

namespace GAME {

// Takes ownership of the raw pointer, so the caller must not delete it or add it to a second list.
// Null is ignored. Members of this group compete, with GetChance as their weight.
void DamageAttributeStore::AddGlobalXorAttribute(DamageAttribute* attribute)
{
    if (attribute != nullptr)
        xorAttributes.emplace_back(attribute);
}

// Takes ownership like the other two; every member of this group applies once the global roll is
// won.
void DamageAttributeStore::AddGlobalAndAttribute(DamageAttribute* attribute)
{
    if (attribute != nullptr)
        andAttributes.emplace_back(attribute);
}

// Takes ownership of an always-on attribute. The global chance does not touch it: Apply runs it
// before the group roll and without force.
void DamageAttributeStore::AddAttribute(DamageAttribute* attribute)
{
    if (attribute != nullptr)
        attributes.emplace_back(attribute);
}

// Destroys the attributes, so pointers to them held elsewhere dangle afterwards. The global
// chances are not part of this reset.
void DamageAttributeStore::Clear()
{
    xorAttributes.clear();
    andAttributes.clear();
    attributes.clear();
}

void DamageAttributeStore::ScaleAttributes(float percent)
{
    // The lists are read through const pointers, but a const unique_ptr still gives access to a
    // mutable attribute, which is why a scaling call works here.
    for (const auto* list : {&xorAttributes, &andAttributes, &attributes})
        for (const auto& attribute : *list)
            attribute->ScaleAttribute(percent);
}

// Adds to whatever info already holds. Every exclusive member counts in full, although one attack
// uses at most one of them, and the global chance does not weigh the groups here.
void DamageAttributeStore::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    for (const auto* list : {&xorAttributes, &andAttributes, &attributes})
        for (const auto& attribute : *list)
            attribute->GetCostInfo(info);
}

// Fixes the record key for the offensive family and leaves the reading to LoadGlobalChance.
void DamageAttributeStore::SetGlobalChance(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix)
{
    LoadGlobalChance("offensiveGlobalChance", table, prefix, suffix);
}

// The main table gives a list of chances by level, while a prefix or suffix gives one number that
// matters only at level 1.
void DamageAttributeStore::LoadGlobalChance(const char* key, const LoadTable& table, const LoadTable* prefix,
                                            const LoadTable* suffix)
{
    // A list that already has entries is kept, and the table is not read again.
    if (globalChances.empty())
        table.GetArrayReal(key, globalChances);
    // A missing key gives 0, which GetGlobalChance takes as "no override". A null prefix leaves
    // the stored value as it was.
    if (prefix != nullptr)
        prefixGlobalChance = prefix->GetFloat(key, 0.0f);
    if (suffix != nullptr)
        suffixGlobalChance = suffix->GetFloat(key, 0.0f);
}

// An affix chance replaces the table's chance, it does not add to it, and may lower it. With 30 in
// the table, a prefix of 20 and no suffix, level 1 gives 20; other levels use the table's list
// alone.
float DamageAttributeStore::GetGlobalChance(unsigned level) const
{
    float chance = AtLevel(globalChances, level);
    if (level == 1)
    {
        if (prefixGlobalChance > 0.0f)
            chance = prefixGlobalChance;
        // Tested after the prefix, so the suffix wins when both are set: prefix 20 and suffix 50
        // give 50.
        if (suffixGlobalChance > 0.0f)
            chance = suffixGlobalChance;
    }
    return chance;
}

// Runs one pass over the store: the always-on attributes, the shared roll, the whole group, then
// one exclusive member. The callback gets the attribute, the accumulator's random generator and
// the force flag. All draws come from that one generator, so moving a step changes the results of
// every later draw.
template <class Add>
void DamageAttributeStore::Apply(CombatAttributeAccumulator& accumulator, unsigned level, Add add) const
{
    // Force is false because no group roll stands behind these; their own chance still counts.
    for (const auto& attribute : attributes)
        add(*attribute, accumulator.GetRandomGen(), false);
    const float chance = GetGlobalChance(level);
    // Leaves before drawing, so a store without a global chance consumes no random number here and
    // its group members never apply. Past this point a roll equal to the chance still wins, so a
    // chance of 100 cannot fail on a roll from 0 to 100.
    if (chance <= 0.0f)
        return;
    // One roll for both groups.
    if (accumulator.GetRandomGen().FGenerate(0.0f, 100.0f) > chance)
        return;
    // The group roll is already won, so force tells the members not to treat their own chance as a
    // second hurdle.
    for (const auto& attribute : andAttributes)
        add(*attribute, accumulator.GetRandomGen(), true);
    // Saves the weighted draw when there is nothing to choose from.
    if (xorAttributes.empty())
        return;
    // The chances act as relative weights and need not add up to 100. Weights 30 and 10 give a sum
    // of 40, so the first member is picked about 75 percent of the time and the second about 25.
    float sum = 0.0f;
    for (const auto& attribute : xorAttributes)
        sum += attribute->GetChance(level);
    // With weights 30 and 10, a pick of 35 is above the first running total of 30 but within the
    // second of 40, so the second member applies.
    const float pick = accumulator.GetRandomGen().FGenerate(0.0f, sum);
    // Adds the same chances in the same order as the sum above, so the last total matches it and a
    // pick inside the range always finds a member.
    float running = 0.0f;
    for (const auto& attribute : xorAttributes)
    {
        running += attribute->GetChance(level);
        // The bound is inclusive, so a pick exactly on a border goes to the earlier member.
        if (pick <= running)
        {
            add(*attribute, accumulator.GetRandomGen(), true);
            // Stops at the first match; without this, every later member would pass the test too,
            // as the running total only grows with positive chances.
            return;
        }
    }
}

// The lambda holds the accumulator by reference, which is fine because Apply calls it only before
// returning.
void DamageAttributeStore::AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    Apply(accumulator, level, [&accumulator, level](const DamageAttribute& attribute, RandomUniform& random, bool force) {
        attribute.AddDamageToAccumulator(accumulator, level, random, force);
    });
}

// A pass of its own with fresh rolls: the group roll and the exclusive pick made for damage are
// not reused for modifiers.
void DamageAttributeStore::AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    Apply(accumulator, level, [&accumulator, level](const DamageAttribute& attribute, RandomUniform& random, bool force) {
        attribute.AddModifierToAccumulator(accumulator, level, random, force);
    });
}

// Writes one group as a heading followed by its members' lines, all into list2. With next set, the
// members compare level with nextLevel; otherwise nextLevel is ignored.
void DamageAttributeStore::GroupText(const std::vector<std::unique_ptr<DamageAttribute>>& group, const char* percentTag,
                                     const char* wholeTag, float chance, DamageAttributeLines& list2, unsigned level,
                                     unsigned nextLevel, bool next) const
{
    if (group.empty())
        return;
    // The lines are gathered here first because the heading must come before them, yet is wanted
    // only if at least one member has something to show.
    DamageAttributeLines temp1, temp2, temp3;
    for (const auto& attribute : group)
    {
        // Grouped lines show an indent in place of their own chance.
        attribute->SetHideChanceIndentLine(true);
        if (next)
            attribute->CreateNextText(temp1, temp2, temp3, level, nextLevel);
        else
            attribute->CreateText(temp1, temp2, temp3, level);
        // Put back at once, so that text made from the attribute outside a group shows its chance
        // again.
        attribute->SetHideChanceIndentLine(false);
    }
    // For a next-level text this is the usual way out when no member changes between the two
    // levels, and it keeps a lone heading from appearing.
    if (temp1.empty() && temp2.empty() && temp3.empty())
        return;
    LocalizationManager* localization = LocalizationManager::Instance();
    // Below 100 the heading names the chance, for instance 25; from 100 up the wording without a
    // number is used.
    list2.emplace_back(chance < 100.0f ? localization->Localize(percentTag, static_cast<double>(chance))
                                       : localization->Localize(wholeTag));
    // Whichever list a member's kind writes to, its line lands under the heading, with list 1
    // kinds first, then 2, then 3.
    for (const auto* temp : {&temp1, &temp2, &temp3})
        list2.insert(list2.end(), temp->begin(), temp->end());
}

// Always-on attributes spread over the three lists by kind, while both groups go to list2 after
// them, first the group applied as a whole, then the exclusive one. Both headings show the same
// chance, since one roll decides both.
void DamageAttributeStore::CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2,
                                      DamageAttributeLines& list3, unsigned level) const
{
    for (const auto& attribute : attributes)
        attribute->CreateText(list1, list2, list3, level);
    const float chance = GetGlobalChance(level);
    GroupText(andAttributes, "GlobalPercentChanceOfAllTag", "GlobalChanceOfAllTag", chance, list2, level, level, false);
    GroupText(xorAttributes, "GlobalPercentChanceOfOneTag", "GlobalChanceOfOneTag", chance, list2, level, level, false);
}

void DamageAttributeStore::CreateNextText(DamageAttributeLines& list1, DamageAttributeLines& list2,
                                          DamageAttributeLines& list3, unsigned level, unsigned nextLevel) const
{
    for (const auto& attribute : attributes)
        attribute->CreateNextText(list1, list2, list3, level, nextLevel);
    // The heading shows the chance of the level to come, not of the current one. At nextLevel 2 or
    // higher the affix overrides no longer take part.
    const float chance = GetGlobalChance(nextLevel);
    GroupText(andAttributes, "GlobalPercentChanceOfAllTag", "GlobalChanceOfAllTag", chance, list2, level, nextLevel,
              true);
    GroupText(xorAttributes, "GlobalPercentChanceOfOneTag", "GlobalChanceOfOneTag", chance, list2, level, nextLevel,
              true);
}

// Loads the attributes of a piece of equipment together with its optional prefix and suffix. Only
// the first block differs between armor and other equipment; the long tail below is shared. The
// calls run in tooltip order, so a new kind belongs next to its relatives rather than at the end.
void DamageAttributeStore_Equipment::Load(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                                          bool armor)
{
    // Must come first: loading appends, so a second Load would otherwise double every attribute.
    Clear();
    SetGlobalChance(table, prefix, suffix);
    // One value shared by all the equipment calls below; the skill loader passes 0 in the same
    // place.
    const float j = 20.0f;
    if (armor)
    {
        // Armor gets the ordinary physical range with its pierce share, which may carry a chance,
        // and none of the base kinds.
        LoadAttribute<DamageAttribute_Physical>(table, prefix, suffix, j);
    }
    else
    {
        // Works from the item's own table alone, without prefix or suffix, and adds an attribute
        // even when the record names no damage, so a weapon's list always starts with it.
        DamageAttribute_BasePhysical::Create_BasePhysical(*this, table);
        LoadAttribute<DamageAttributeAbsBase_Fire>(table, prefix, suffix, j);
        LoadAttribute<DamageAttributeAbsBase_Cold>(table, prefix, suffix, j);
        LoadAttribute<DamageAttributeAbsBase_Lightning>(table, prefix, suffix, j);
        LoadAttribute<DamageAttributeAbsBase_Poison>(table, prefix, suffix, j);
        LoadAttribute<DamageAttributeAbsBase_Life>(table, prefix, suffix, j);
        LoadAttribute<DamageAttributeAbs_BonusPhysical>(table, prefix, suffix, j);
    }
    // From here on armor and weapons load the same kinds. For most damage types the instant amount
    // comes first, then the amount over time, then their modifiers.
    LoadAttribute<DamageAttributeAbsMod_Physical>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Physical>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_PierceRatio>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Pierce>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Pierce>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Bleeding>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Bleeding>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Bleeding>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_ElementalDamage>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Elemental>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_TotalDamageModifier>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Fire>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Fire>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Fire>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Fire>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Cold>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Cold>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Cold>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Cold>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Lightning>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Lightning>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Lightning>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Lightning>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Poison>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Poison>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Poison>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Poison>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_PercentCurrentLife>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Life>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Life>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Life>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_Life>(table, prefix, suffix, j);
    // The instant kind is spelled Leech and the kinds over time Leach; they are different classes,
    // so a search for one spelling misses the others.
    LoadAttribute<DamageAttributeAbs_LifeLeech>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_LifeLeach>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_LifeLeach>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_ManaBurn>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_ManaBurn>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_ManaLeach>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_ManaLeach>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_OffensiveAbility>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_OffensiveAbility>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_DefensiveAbility>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_DefensiveAbility>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_OffensiveReduction>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_OffensiveReduction>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_DefensiveReduction>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_TotalDamageReductionPercent>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_TotalDamageReductionAbsolute>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_TotalResistanceReductionPercent>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_TotalResistanceReductionAbsolute>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_Fumble>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_ProjectileFumble>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeReflex_Sleep>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Sleep>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeReflex_Stun>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbsMod_Stun>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeReflex_Freeze>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeReflex_Petrify>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Convert>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Confusion>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_TotalSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_AttackSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_AttackSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_SpellCastSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_SpellCastSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDur_RunSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeDurMod_RunSpeed>(table, prefix, suffix, j);
    LoadAttribute<DamageAttributeAbs_Disruption>(table, prefix, suffix, j);
}

// Loads a skill's attributes from its one table. Compared with equipment it has no weapon base
// kinds and no BonusPhysical, but adds Dur_Physical, Reflex_Trap, Abs_Taunt and Abs_Fear. The two
// lists are kept by hand, so a kind meant for both must be added to both.
void DamageAttributeStore_Skill::Load(const LoadTable& table)
{
    Clear();
    SetGlobalChance(table, nullptr, nullptr);
    // Stands for the missing prefix and suffix in every call below.
    const LoadTable* none = nullptr;
    LoadAttribute<DamageAttribute_Physical>(table, none, none, 0.0f);
    // Loaded for skills only; the equipment list has the matching duration modifier but not this
    // amount.
    LoadAttribute<DamageAttributeDur_Physical>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Physical>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Physical>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_PierceRatio>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Pierce>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Pierce>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Bleeding>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Bleeding>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Bleeding>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_ElementalDamage>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Elemental>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_TotalDamageModifier>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Fire>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Fire>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Fire>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Fire>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Cold>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Cold>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Cold>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Cold>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Lightning>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Lightning>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Lightning>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Lightning>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Poison>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Poison>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Poison>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Poison>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_PercentCurrentLife>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Life>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Life>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Life>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_Life>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_LifeLeech>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_LifeLeach>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_LifeLeach>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_ManaBurn>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_ManaBurn>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_ManaLeach>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_ManaLeach>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_OffensiveAbility>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_OffensiveAbility>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_DefensiveAbility>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_DefensiveAbility>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_OffensiveReduction>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_OffensiveReduction>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_DefensiveReduction>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_TotalDamageReductionPercent>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_TotalDamageReductionAbsolute>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_TotalResistanceReductionPercent>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_TotalResistanceReductionAbsolute>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_Fumble>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_ProjectileFumble>(table, none, none, 0.0f);
    // Comes before the Sleep and Stun kinds here, whereas equipment loads it last, so its tooltip
    // position differs between the two stores.
    LoadAttribute<DamageAttributeAbs_Disruption>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeReflex_Sleep>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Sleep>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeReflex_Stun>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbsMod_Stun>(table, none, none, 0.0f);
    // Trap, like Taunt and Fear further down, has no counterpart in the equipment list.
    LoadAttribute<DamageAttributeReflex_Trap>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeReflex_Freeze>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeReflex_Petrify>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Taunt>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Convert>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Fear>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeAbs_Confusion>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_TotalSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_AttackSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_AttackSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_SpellCastSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_SpellCastSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDur_RunSpeed>(table, none, none, 0.0f);
    LoadAttribute<DamageAttributeDurMod_RunSpeed>(table, none, none, 0.0f);
}

} // namespace GAME
