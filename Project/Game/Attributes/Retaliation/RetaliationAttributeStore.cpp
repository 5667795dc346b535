/*
 * Fills a store with the retaliation attributes of an item or a skill, in a fixed sequence. Both
 * Load methods empty the store, read the global chance and then run the shared LoadInOrder
 * template. They differ in the order of the four element groups, in the jitter, and in whether
 * affix records take part. The sequence is part of the behavior, so a kind cannot be moved or
 * inserted without shifting what follows it.
 */
#include "Game/Attributes/Retaliation/RetaliationAttributeStore.h"

#include "Game/Attributes/Retaliation/RetaliationAttributes.h"

namespace GAME {

namespace {

// The four kinds of one element, in the order both loaders create them.
template <class AbsKind, class DurKind, class AbsModKind, class DurModKind>
struct ElementGroup
{
    using Abs = AbsKind;
    using Dur = DurKind;
    using AbsMod = AbsModKind;
    using DurMod = DurModKind;
};

using ColdGroup = ElementGroup<RetaliationAttributeAbs_Cold, RetaliationAttributeDur_Cold,
                               RetaliationAttributeAbsMod_Cold, RetaliationAttributeDurMod_Cold>;
using FireGroup = ElementGroup<RetaliationAttributeAbs_Fire, RetaliationAttributeDur_Fire,
                               RetaliationAttributeAbsMod_Fire, RetaliationAttributeDurMod_Fire>;
using PoisonGroup = ElementGroup<RetaliationAttributeAbs_Poison, RetaliationAttributeDur_Poison,
                                 RetaliationAttributeAbsMod_Poison, RetaliationAttributeDurMod_Poison>;
using LightningGroup = ElementGroup<RetaliationAttributeAbs_Lightning, RetaliationAttributeDur_Lightning,
                                    RetaliationAttributeAbsMod_Lightning, RetaliationAttributeDurMod_Lightning>;

} // namespace

void RetaliationAttributeStore::SetGlobalChance(const LoadTable& table, const LoadTable* prefix,
                                                const LoadTable* suffix)
{
    LoadGlobalChance("retaliationGlobalChance", table, prefix, suffix);
}

// Loads 10 kinds, then 4 for each group passed, then 23 more: 10 + 16 + 23 = 49 with four groups.
// Nothing checks the arguments, so a caller must name each element group exactly once; a repeated
// one would load its kinds twice.
template <class... ElementGroups>
void RetaliationAttributeStore::LoadInOrder(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                                            float jitter)
{
    // The fold after this call runs over the comma operator, which evaluates left to right, so the
    // groups load in the order of the template arguments.
    LoadAttributes<RetaliationAttributeAbs_Physical, RetaliationAttributeDur_Physical,
                   RetaliationAttributeAbsMod_Physical, RetaliationAttributeDurMod_Physical,
                   RetaliationAttributeAbsMod_PierceRatio, RetaliationAttributeAbs_Pierce,
                   RetaliationAttributeAbsMod_Pierce, RetaliationAttributeDur_Bleeding,
                   RetaliationAttributeDurMod_Bleeding, RetaliationAttributeAbs_ElementalDamage>(table, prefix, suffix,
                                                                                                 jitter);
    (LoadAttributes<typename ElementGroups::Abs, typename ElementGroups::Dur, typename ElementGroups::AbsMod,
                    typename ElementGroups::DurMod>(table, prefix, suffix, jitter),
     ...);
    LoadAttributes<RetaliationAttributeAbs_PercentCurrentLife, RetaliationAttributeAbs_Life,
                   RetaliationAttributeDur_Life, RetaliationAttributeAbsMod_Life, RetaliationAttributeDurMod_Life,
                   RetaliationAttributeDur_LifeLeach, RetaliationAttributeDurMod_LifeLeach,
                   RetaliationAttributeDur_ManaLeach, RetaliationAttributeDurMod_ManaLeach,
                   RetaliationAttributeDur_OffensiveAbility, RetaliationAttributeDurMod_OffensiveAbility,
                   RetaliationAttributeDur_DefensiveAbility, RetaliationAttributeDurMod_DefensiveAbility,
                   RetaliationAttributeDur_OffensiveReduction, RetaliationAttributeDurMod_OffensiveReduction,
                   RetaliationAttributeReflex_Stun, RetaliationAttributeAbsMod_Stun,
                   RetaliationAttributeDur_AttackSpeed, RetaliationAttributeDurMod_AttackSpeed,
                   RetaliationAttributeDur_SpellCastSpeed, RetaliationAttributeDurMod_SpellCastSpeed,
                   RetaliationAttributeDur_RunSpeed, RetaliationAttributeDurMod_RunSpeed>(table, prefix, suffix,
                                                                                          jitter);
}

void RetaliationAttributeStore_Equipment::Load(const LoadTable& table, const LoadTable* prefix,
                                               const LoadTable* suffix, bool /*flag*/)
{
    // Emptied first, so that loading again replaces the attributes instead of adding a second set.
    Clear();
    SetGlobalChance(table, prefix, suffix);
    // Items use 20 percent jitter. Swapping two groups here would give their attributes, and those
    // between them, different jitter draws.
    LoadInOrder<ColdGroup, PoisonGroup, LightningGroup, FireGroup>(table, prefix, suffix, 20.0f);
}

void RetaliationAttributeStore_Skill::Load(const LoadTable& table)
{
    Clear();
    SetGlobalChance(table, nullptr, nullptr);
    // A skill has no affix records and no jitter. Its group order differs from the item order on
    // purpose of the sequence it fixes, so the two lists are not interchangeable.
    LoadInOrder<FireGroup, ColdGroup, LightningGroup, PoisonGroup>(table, nullptr, nullptr, 0.0f);
}

} // namespace GAME
