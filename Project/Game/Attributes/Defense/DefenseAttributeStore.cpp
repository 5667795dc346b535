/*
 * Fills the equipment, skill and character stores from records and passes text, scaling, cost and
 * accumulator calls on to each stored attribute in load order. Load clears the store, then runs
 * Create once per attribute class; Create builds an object, lets it load itself into the store and
 * deletes it if that load fails. Equipment takes affix records and a jitter of 20 percent, skills
 * and characters take neither. The character store also keeps a gathered set of fixed resistances,
 * which adding or scaling attributes and loading anew make invalid.
 */
#include "Game/Attributes/Defense/DefenseAttributeStore.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"

namespace GAME {

// Attributes write in the order they were loaded, so the sequence of Create calls in Load is also
// the order of the lines in each list.
void DefenseAttributeStore::CreateText(std::vector<std::u16string>& first, std::vector<std::u16string>& second,
                                       unsigned level) const
{
    for (const auto& attribute : attributes)
        attribute->CreateText(level, first, second);
}

void DefenseAttributeStore::CreateNextText(std::vector<std::u16string>& first, std::vector<std::u16string>& second,
                                           unsigned level, unsigned nextLevel) const
{
    for (const auto& attribute : attributes)
        attribute->CreateNextText(level, nextLevel, first, second);
}

// Takes ownership of the pointer, so the same attribute must not be added twice. A null is
// ignored.
void DefenseAttributeStore::AddAttribute(DefenseAttribute* attribute)
{
    if (attribute != nullptr)
        attributes.emplace_back(attribute);
}

void DefenseAttributeStore::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    // Chances are left to the roll: force is false, and the generator comes from the accumulator,
    // not from the store's own one used for jitter.
    for (const auto& attribute : attributes)
        attribute->AddToAccumulator(accumulator, level, accumulator.GetRandomGen(), false);
}

// Changes the stored values for good, so calls build on each other: 100 scaled twice by 20 percent
// becomes 119, then 142, not 144. The whole-number truncation in DefenseAttribute::Scale causes
// the difference.
void DefenseAttributeStore::ScaleAttributes(float percent)
{
    for (const auto& attribute : attributes)
        attribute->ScaleAttribute(percent);
}

void DefenseAttributeStore::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    for (const auto& attribute : attributes)
        attribute->GetCostInfo(info);
}

// Every record that LoadWithAffixes hands to the callback gets an object of its own, so values
// from two records stay separate attributes instead of being summed.
template <class T>
void DefenseAttributeStore::Create(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                                   float jitterPercent, bool required)
{
    // A loaded attribute already belongs to the store.
    LoadWithAffixes(table, prefix, suffix, jitterPercent, [this, required](const LoadTable& record, float jitter) {
        auto* attribute = new T();
        // LoadFromTable adds the object to the store before it returns true. On false it has added
        // nothing, so deleting it here cannot leave the store with a dead pointer. Jitter waits
        // for the load because it changes loaded values.
        if (attribute->LoadFromTable(*this, record, required))
            attribute->AddJitter(jitter, randomGen);
        else
            delete attribute;
    });
}

void DefenseAttributeStore_Equipment::Load(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                                           bool withBaseProtection, CombatAttributeRegion region)
{
    Clear();
    // Goes through its own factory and not Create, so that prefix and suffix bonuses end up inside
    // one attribute. Being created first, it also stands first in the store.
    if (withBaseProtection)
        DefenseAttribute_BaseProtectionAbsorption::Create_BaseAbsorptionProtection(*this, table, prefix, suffix, 20.0f,
                                                                                   region);
    // The same percentage as for the base protection above, where it reaches the affix bonuses
    // only. Here LoadWithAffixes receives it and passes a jitter on with each record.
    const float j = 20.0f;
    Create<DefenseAttributeAbsMod_Protection>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Absorption>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Physical>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Physical>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Physical>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Physical>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Pierce>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Pierce>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Bleeding>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Bleeding>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Bleeding>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Bleeding>(table, prefix, suffix, j);
    // One attribute that sends its value to cold, fire and lightning alike, next to whatever the
    // single resistances below add.
    Create<DefenseAttributeAbs_ElementalResistance>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Fire>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Fire>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Fire>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Fire>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Cold>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Cold>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Cold>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Cold>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Lightning>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Lightning>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Lightning>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Lightning>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Poison>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Poison>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Poison>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Poison>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Life>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_Life>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Life>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_Life>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_LifeLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_LifeLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_LifeLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_LifeLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_ManaLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeDur_ManaLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_ManaLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeDurMod_ManaLeach>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Sleep>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Sleep>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Stun>(table, prefix, suffix, j);
    Create<DefenseAttributeAbsMod_Stun>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Trap>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Freeze>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Petrify>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Disruption>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Taunt>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Fear>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_Confusion>(table, prefix, suffix, j);
    Create<DefenseAttributeMisc_BlockModifier>(table, prefix, suffix, j);
    Create<DefenseAttributeMisc_Reflect>(table, prefix, suffix, j);
    Create<DefenseAttributeAbs_TotalSpeed>(table, prefix, suffix, j);
}

void DefenseAttributeStore_Skill::Load(const LoadTable& table)
{
    Clear();
    // Loaded through Create, so only the three-argument load runs: no affix bonus is read and the
    // region keeps its default of FullyProtected. It comes first, which puts its line ahead of the
    // skill's other defense lines.
    Create<DefenseAttribute_SkillProtectionAbsorption>(table, nullptr, nullptr, 0.0f);
    const LoadTable* none = nullptr;
    Create<DefenseAttributeAbsMod_Protection>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Absorption>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Physical>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Physical>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Physical>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Physical>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Pierce>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Pierce>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Bleeding>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Bleeding>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Bleeding>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Bleeding>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_ElementalResistance>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Fire>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Fire>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Fire>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Fire>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Cold>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Cold>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Cold>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Cold>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Lightning>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Lightning>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Lightning>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Lightning>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Poison>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Poison>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Poison>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Poison>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Life>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_Life>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Life>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_Life>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_LifeLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_LifeLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_LifeLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_LifeLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_ManaLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeDur_ManaLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_ManaLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeDurMod_ManaLeach>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Sleep>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Sleep>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Stun>(table, none, none, 0.0f);
    Create<DefenseAttributeAbsMod_Stun>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Trap>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Freeze>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Petrify>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Disruption>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Taunt>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Fear>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_Confusion>(table, none, none, 0.0f);
    // Skill records can also carry this one and, further down, mana burn ratio and percent of
    // current life; the equipment store loads none of the three.
    Create<DefenseAttributeAbs_Convert>(table, none, none, 0.0f);
    Create<DefenseAttributeMisc_BlockModifier>(table, none, none, 0.0f);
    Create<DefenseAttributeMisc_Reflect>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_TotalSpeed>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_ManaBurnRatio>(table, none, none, 0.0f);
    Create<DefenseAttributeAbs_PercentCurrentLife>(table, none, none, 0.0f);
}

DefenseAttributeStore_Character::DefenseAttributeStore_Character() = default;

DefenseAttributeStore_Character::~DefenseAttributeStore_Character() = default;

// Each attribute of a load arrives through this override, so the gathered set is dropped before
// the list changes. Code that altered an attribute directly, past the store, would leave the old
// set in use.
void DefenseAttributeStore_Character::AddAttribute(DefenseAttribute* attribute)
{
    fixedGathered = false;
    DefenseAttributeStore::AddAttribute(attribute);
}

void DefenseAttributeStore_Character::ScaleAttributes(float percent)
{
    fixedGathered = false;
    DefenseAttributeStore::ScaleAttributes(percent);
}

void DefenseAttributeStore_Character::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    // Gathers again only when something changed or another level is asked for; there is a single
    // set, so calls that alternate between two levels gather each time. The method is const but
    // writes these members, so concurrent calls on one store need outside locking.
    if (!fixedGathered || fixedLevel != level)
    {
        // The probe is filled by the base class's plain loop. Calling the override here instead
        // would recurse without end.
        fixed = CombatAttributeAccumulator::FixedResistances(
            [this, level](CombatAttributeAccumulator& probe) { DefenseAttributeStore::AddToAccumulator(probe, level); });
        fixedLevel = level;
        // Marked even when the result is null, so attributes that cannot be gathered are not tried
        // again on every call.
        fixedGathered = true;
    }
    // Falls back to adding the attributes one by one when there is no set or the accumulator
    // refuses it. A refusal must leave the accumulator unchanged, or resistances would count
    // twice.
    if (fixed == nullptr || !accumulator.AddFixedResistances(*fixed))
        DefenseAttributeStore::AddToAccumulator(accumulator, level);
}

void DefenseAttributeStore_Character::Load(const LoadTable& table)
{
    fixedGathered = false;
    Clear();
    const LoadTable* none = nullptr;
    // The last argument is required: a record without the value still gives an attribute holding
    // {0}, so none of the classes listed here is dropped for a missing key. A 0 writes no text
    // line and adds nothing to the cost.
    Create<DefenseAttributeAbs_Physical>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Pierce>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Bleeding>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Fire>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Cold>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Lightning>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Poison>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Life>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Sleep>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Stun>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Trap>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Freeze>(table, none, none, 0.0f, true);
    Create<DefenseAttributeAbs_Petrify>(table, none, none, 0.0f, true);
}

} // namespace GAME
