/*
 * Loads damage attributes from a table and, when they are applied, turns them into packets for a
 * combat accumulator. Loading fills the lists and then registers the attribute with the store;
 * most kinds refuse to register when their lists are empty. Amounts are held as a minimum and a
 * width above it, one pair per listed minimum. Applying usually means rolling the chance, drawing
 * an amount from the span and passing it to AddPacket, the step that derived kinds replace to
 * choose another packet class or to spread the amount over several types. Scaling and jitter
 * rewrite the loaded numbers in place, so repeated calls compound.
 */
#include "Game/Attributes/Damage/DamageAttribute.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"

namespace GAME {

// ---- DamageAttribute ----

std::vector<std::pair<float, float>> DamageAttribute::LoadPairs(const LoadTable& table, const char* minKey,
                                                                const char* maxKey)
{
    std::vector<float> minima;
    std::vector<float> maxima;
    LoadAttributeList(table, minKey, minima);
    LoadAttributeList(table, maxKey, maxima);
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(minima.size());
    // An entry without a maximum of its own takes the last one listed before it. With no maxima at
    // all the first minimum stands in, so minima 10 and 20 alone give widths of 0.
    float maximum = minima.empty() ? 0.0f : minima[0];
    for (std::size_t i = 0; i < minima.size(); ++i)
    {
        if (i < maxima.size())
            maximum = maxima[i];
        // The width is held at 0 or more so that a span never runs backwards. Minima 10 and 20
        // with the single maximum 15 give (10, 5) and (20, 0), because 15 - 20 is below 0.
        pairs.emplace_back(minima[i], std::max(maximum - minima[i], 0.0f));
    }
    return pairs;
}

float DamageAttribute::Jitter(float value, float percent, RandomUniform& random)
{
    // The percent becomes an absolute step: a value of 50 at 10 percent passes a step of 5.
    return JitterByStep(value, value * (percent * 0.01f), random);
}

// Only the whole part of the change is added: 15 at 10 percent gains 1 and becomes 16, while 5 at
// 10 percent would gain 0.5 and stays 5. A fraction already in the value is kept.
float DamageAttribute::Scale(float value, float percent)
{
    return value + static_cast<float>(TruncateToInt(value * percent * 0.01f));
}

void DamageAttribute::JitterPairs(std::vector<std::pair<float, float>>& pairs, float percent, RandomUniform* random)
{
    // The generator is dereferenced only when p is above 0, so a null one relies on
    // JitterPercentInForce answering 0 or less for it.
    const float p = JitterPercentInForce(percent, random);
    if (p <= 0.0f)
        return;
    for (auto& pair : pairs)
    {
        // Minimum and width take separate draws, pair by pair. Another order would give the same
        // sequence of random numbers to different values.
        pair.first = Jitter(pair.first, p, *random);
        pair.second = Jitter(pair.second, p, *random);
    }
}

// The widths stay as they are: (10, 5) at 50 percent becomes (15, 5), a span of 15 to 20 and not
// 15 to 22.5.
void DamageAttribute::ScaleMinima(std::vector<std::pair<float, float>>& pairs, float percent)
{
    if (percent == 0.0f)
        return;
    for (auto& pair : pairs)
        pair.first = Scale(pair.first, percent);
}

void DamageAttribute::JitterList(std::vector<float>& list, float percent, RandomUniform* random)
{
    const float p = JitterPercentInForce(percent, random);
    if (p <= 0.0f)
        return;
    for (float& value : list)
        value = Jitter(value, p, *random);
}

void DamageAttribute::ScaleList(std::vector<float>& list, float percent)
{
    if (percent == 0.0f)
        return;
    for (float& value : list)
        value = Scale(value, percent);
}

void DamageAttribute::LoadChance(const LoadTable& table)
{
    // Cleared before the tag is tested: a kind whose tag is null reads no chances and would
    // otherwise keep those of an earlier load.
    chances.clear();
    if (const char* key = GetLoadChanceTag())
        table.GetArrayReal(key, chances);
}

// Chooses one of three ways into the store. The XOR flag counts only together with the global
// flag; without that the attribute goes in as a plain one, whatever the XOR key says. The store
// receives this very object, not a copy made here.
void DamageAttribute::Register(DamageAttributeStore& store, const LoadTable& table)
{
    if (!table.GetBool(GetLoadGlobalTag(), false))
        store.AddAttribute(this);
    else if (table.GetBool(GetLoadXorTag(), false))
        store.AddGlobalXorAttribute(this);
    else
        store.AddGlobalAndAttribute(this);
}

// ---- Instant amounts ----

bool DamageAttributeAbs::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    LoadChance(table);
    values = LoadPairs(table, GetLoadValueMinTag(), GetLoadValueMaxTag());
    // The minima decide how many pairs there are, so a table that lists only maxima fails as well.
    // The store has not been given the attribute at this point, and false tells the caller so.
    if (values.empty())
        return false;
    Register(store, table);
    return true;
}

void DamageAttributeAbs::AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                RandomUniform& random, bool force) const
{
    const float chance = GetChance(level);
    float multiplier = 1.0f;
    // The chance is settled before the amount is drawn, so a failed roll skips the draw below. The
    // multiplier starts at 1, which leaves the amount alone unless the roll changes it.
    if (!RollAttributeChance(accumulator, chance, force, multiplier))
        return;
    const float value = random.FGenerate(GetValueMin(level), GetValueMax(level));
    AddPacket(accumulator, value * multiplier, level);
}

// The amount arrives here already drawn and multiplied. The new packet goes to the accumulator as
// a raw pointer and is neither kept nor deleted here.
void DamageAttributeAbs::AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned /*level*/) const
{
    accumulator.AddDamage(new CombatAttributeAbsDamage(GetType(), value));
}

void DamageAttributeAbs::ScaleAttribute(float percent)
{
    ScaleMinima(values, percent);
}

void DamageAttributeAbs::AddJitter(float percent, RandomUniform* random)
{
    JitterPairs(values, percent, random);
}

void DamageAttributeAbsBaseElemental::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                                unsigned /*level*/) const
{
    accumulator.AddDamage(new CombatAttributeAbsDamageElemental(GetType(), value));
}

void DamageAttributeAbsBonusElemental::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                                 unsigned /*level*/) const
{
    accumulator.AddDamage(new CombatAttributeAbsDamageElemental(GetType(), value));
}

void DamageAttributeReflex::AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned /*level*/) const
{
    accumulator.AddDamage(new CombatAttributeReflexDamage(GetType(), value));
}

void DamageAttributeElementalKind::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                             unsigned /*level*/) const
{
    // One drawn amount is shared out evenly, so the total stays the same: 30 becomes about 10 each
    // of cold, fire and lightning.
    const float third = value * 0.33333334f;
    for (CombatAttributeType t : {CombatAttributeType_Cold, CombatAttributeType_Fire, CombatAttributeType_Lightning})
        accumulator.AddDamage(new CombatAttributeAbsDamage(t, third));
}

bool DamageAttributeManaBurnKind::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    // The ratios are read first because the base load registers the attribute when it succeeds; by
    // then it must be complete.
    damageRatios.clear();
    table.GetArrayReal(GetLoadDamageRatioTag(), damageRatios);
    return DamageAttributeAbsBonus::LoadFromTable(store, table);
}

void DamageAttributeManaBurnKind::AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const
{
    // The ratio is looked up by level, which is why AddPacket is handed the level although the
    // other instant kinds ignore it.
    accumulator.AddDamage(new CombatAttributeAbsDamage_ManaBurn(GetType(), value, GetDamageRatio(level)));
}

// ---- Percent modifiers ----

bool DamageAttributeAbsMod::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    LoadChance(table);
    LoadAttributeList(table, GetLoadModifierTag(), modifiers);
    if (modifiers.empty())
        return false;
    Register(store, table);
    return true;
}

void DamageAttributeAbsMod::AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                     RandomUniform& /*random*/, bool force) const
{
    float multiplier = 1.0f;
    // The roll is given the accumulator and not the generator, and the modifier is a fixed number
    // for the level, so there is no draw from random on this path.
    if (!RollAttributeChance(accumulator, GetChance(level), force, multiplier))
        return;
    AddPackets(accumulator, GetModifierValue(level) * multiplier);
}

void DamageAttributeAbsMod::AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const
{
    accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(GetType(), modifier));
}

void DamageAttributeAbsMod::ScaleAttribute(float percent)
{
    ScaleList(modifiers, percent);
}

void DamageAttributeAbsMod::AddJitter(float percent, RandomUniform* random)
{
    JitterList(modifiers, percent, random);
}

void DamageAttributeElementalModKind::AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const
{
    // Each type gets the full percent, not a third of it. An elemental amount is already split in
    // three, and 20 percent on every third is 20 percent on the whole.
    for (CombatAttributeType t : {CombatAttributeType_Cold, CombatAttributeType_Fire, CombatAttributeType_Lightning})
        accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(t, modifier));
}

void DamageAttributeTotalDamageModKind::AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const
{
    // Pierce stands only in the instant list and bleeding only in the one over time; the other
    // seven types are in both. One successful roll therefore adds 16 packets, all with the same
    // modifier.
    static constexpr CombatAttributeType kInstant[] = {
        CombatAttributeType_Physical, CombatAttributeType_Pierce,    CombatAttributeType_Cold,
        CombatAttributeType_Fire,     CombatAttributeType_Poison,    CombatAttributeType_Lightning,
        CombatAttributeType_Life,     CombatAttributeType_LifeLeach,
    };
    static constexpr CombatAttributeType kOverTime[] = {
        CombatAttributeType_Physical,  CombatAttributeType_Cold, CombatAttributeType_Fire,
        CombatAttributeType_Poison,    CombatAttributeType_Lightning, CombatAttributeType_Life,
        CombatAttributeType_Bleeding,  CombatAttributeType_LifeLeach,
    };
    for (CombatAttributeType t : kInstant)
        accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(t, modifier));
    // The last argument is the duration modifier: 0, as the total modifier changes amounts and not
    // how long they run.
    for (CombatAttributeType t : kOverTime)
        accumulator.AddDamageModifier(new CombatAttributeDurDamageMod(t, modifier, 0.0f));
}

// ---- Amounts over time ----

bool DamageAttributeDur::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    LoadChance(table);
    values = LoadPairs(table, GetLoadValueMinTag(), GetLoadValueMaxTag());
    durations = LoadPairs(table, GetLoadDurationMinTag(), GetLoadDurationMaxTag());
    // Both lists are required here: an amount without a duration, or a duration without an amount,
    // is not registered.
    if (values.empty() || durations.empty())
        return false;
    Register(store, table);
    return true;
}

void DamageAttributeDur::AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                RandomUniform& random, bool force) const
{
    const float chance = GetChance(level);
    float multiplier = 1.0f;
    if (!RollAttributeChance(accumulator, chance, force, multiplier))
        return;
    const float value = random.FGenerate(GetValueMin(level), GetValueMax(level));
    // Drawn after the value from the same generator, so swapping the two draws would change both
    // results for a given sequence. Only the value takes the multiplier: with 2, an amount of 10
    // over a duration of 3 becomes 20 over 3.
    const float duration = random.FGenerate(GetDurationMin(level), GetDurationMax(level));
    AddPacket(accumulator, value * multiplier, duration);
}

void DamageAttributeDur::AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const
{
    accumulator.AddDamage(new CombatAttributeDurDamage(GetType(), value, duration));
}

// Durations are left out here and in AddJitter, so both change the amounts alone.
void DamageAttributeDur::ScaleAttribute(float percent)
{
    ScaleMinima(values, percent);
}

void DamageAttributeDur::AddJitter(float percent, RandomUniform* random)
{
    JitterPairs(values, percent, random);
}

void DamageAttributeDurBaseElemental::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                                float duration) const
{
    accumulator.AddDamage(new CombatAttributeDurDamageElemental(GetType(), value, duration));
}

void DamageAttributeDurBonusElemental::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                                 float duration) const
{
    accumulator.AddDamage(new CombatAttributeDurDamageElemental(GetType(), value, duration));
}

void DamageAttributeDurFixed::AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const
{
    accumulator.AddDamage(new CombatAttributeDurFixedDamage(GetType(), value, duration));
}

void DamageAttributeTotalSpeedKind::AddPacket(CombatAttributeAccumulator& accumulator, float value,
                                              float duration) const
{
    // Attack, cast and run speed each get the whole value and the same duration. Unlike the
    // elemental split nothing is divided: a value of 30 is sent as 30 three times.
    for (CombatAttributeType t :
         {CombatAttributeType_AttackSpeed, CombatAttributeType_SpellCastSpeed, CombatAttributeType_RunSpeed})
        accumulator.AddDamage(new CombatAttributeDurFixedDamage(t, value, duration));
}

// ---- Modifiers over time ----

bool DamageAttributeDurMod::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    LoadChance(table);
    LoadAttributeList(table, GetLoadModifierTag(), modifiers);
    LoadAttributeList(table, GetLoadDurationModifierTag(), durationModifiers);
    // Either list is enough, so an attribute that changes only durations is valid. One of the two
    // lists may therefore be empty while the attribute is in use.
    if (modifiers.empty() && durationModifiers.empty())
        return false;
    Register(store, table);
    return true;
}

void DamageAttributeDurMod::AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                     RandomUniform& /*random*/, bool force) const
{
    float multiplier = 1.0f;
    if (!RollAttributeChance(accumulator, GetChance(level), force, multiplier))
        return;
    // The multiplier reaches the modifier only; the duration modifier goes in just as it stands
    // for the level.
    accumulator.AddDamageModifier(new CombatAttributeDurDamageMod(GetType(), GetModifierValue(level) * multiplier,
                                                                  GetDurationModifierValue(level)));
}

// Both lists scale here, whereas DamageAttributeDur keeps its durations unscaled.
void DamageAttributeDurMod::ScaleAttribute(float percent)
{
    ScaleList(modifiers, percent);
    ScaleList(durationModifiers, percent);
}

// Every modifier is drawn before any duration modifier.
void DamageAttributeDurMod::AddJitter(float percent, RandomUniform* random)
{
    JitterList(modifiers, percent, random);
    JitterList(durationModifiers, percent, random);
}

// ---- Physical ----

namespace {

// LoadFromTable picks the value keys by position: 0 is the minimum, 1 the maximum and 2 the pierce
// ratio. Reordering them would load one quantity as another without any error.
constexpr DamageAttributeKeys kPhysicalKeys{"offensivePhysicalChance",
                                            "offensivePhysicalXOR",
                                            "offensivePhysicalGlobal",
                                            "",
                                            {"offensivePhysicalMin", "offensivePhysicalMax", "offensivePierceRatio",
                                             nullptr}};

} // namespace

DamageAttribute_Physical::DamageAttribute_Physical() : DamageAttributeKeyed(CombatAttributeType_Physical, kPhysicalKeys)
{
}

bool DamageAttribute_Physical::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    LoadChance(table);
    // Pierce ratios are optional: an empty list does not fail the load, only missing minima do.
    pierceRatios.clear();
    table.GetArrayReal(keys->value[2], pierceRatios);
    values.clear();
    // Widths are kept as whole numbers here, so 10 to 14.75 is stored as (10, 4). The unsigned
    // conversion relies on LoadPairs never giving a width below 0.
    for (const auto& pair : LoadPairs(table, keys->value[0], keys->value[1]))
        values.emplace_back(pair.first, TruncateToUnsigned(pair.second));
    if (values.empty())
        return false;
    Register(store, table);
    return true;
}

void DamageAttribute_Physical::AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                      RandomUniform& random, bool force) const
{
    const float chance = GetChance(level);
    float multiplier = 1.0f;
    if (!RollAttributeChance(accumulator, chance, force, multiplier))
        return;
    const float value = random.FGenerate(GetValueMin(level), GetValueMax(level));
    // The multiplier applies to the amount; the pierce ratio is passed on unchanged.
    accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, value * multiplier,
                                                                 GetPierceRatio(level), false));
}

// Has its own loop because these pairs hold an unsigned width, a different type from the one
// ScaleMinima takes. Widths and pierce ratios are not scaled.
void DamageAttribute_Physical::ScaleAttribute(float percent)
{
    if (percent == 0.0f)
        return;
    for (auto& pair : values)
        pair.first = Scale(pair.first, percent);
}

void DamageAttribute_Physical::AddJitter(float percent, RandomUniform* random)
{
    const float p = JitterPercentInForce(percent, random);
    if (p <= 0.0f)
        return;
    for (auto& pair : values)
    {
        pair.first = Jitter(pair.first, p, *random);
        // The width is jittered as a float and then cut to a whole number again: a result of 7.9
        // is stored as 7 and one of 6.9 as 6.
        const float range = Jitter(static_cast<float>(pair.second), p, *random);
        pair.second = TruncateToUnsigned(range);
    }
    // The ratios draw after all the pairs and use the same percent, so the early return above
    // leaves them unchanged too.
    for (float& ratio : pierceRatios)
        ratio = Jitter(ratio, p, *random);
}

// Loading registers the object, so the pointer returned is the same one the store was given. The
// result of LoadFromTable is not tested because it is always true.
DamageAttribute_BasePhysical* DamageAttribute_BasePhysical::Create_BasePhysical(DamageAttributeStore& store,
                                                                                const LoadTable& table)
{
    auto* attribute = new DamageAttribute_BasePhysical();
    attribute->LoadFromTable(store, table);
    return attribute;
}

// Reads single numbers where the other kinds read lists, and looks at neither a chance nor the
// global and XOR flags. It registers in every case, even when the keys are missing and the numbers
// fall back to 0.
bool DamageAttribute_BasePhysical::LoadFromTable(DamageAttributeStore& store, const LoadTable& table)
{
    valueMin = table.GetFloat("offensivePhysicalMin", 0.0f);
    // With a minimum of 12 and no maximum, 0 - 12 is raised to 0, and the later draw runs from 12
    // to 12.
    valueRange = std::max(table.GetFloat("offensivePhysicalMax", 0.0f) - valueMin, 0.0f);
    pierceRatio = table.GetFloat("offensivePierceRatioMin", 0.0f);
    store.AddAttribute(this);
    return true;
}

// There is no roll, so each call adds a packet, and level and force have nothing to act on.
void DamageAttribute_BasePhysical::AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned /*level*/,
                                                          RandomUniform& random, bool /*force*/) const
{
    const float value = random.FGenerate(valueMin, valueMin + valueRange);
    // This packet carries the unknown type and true as its last argument, where
    // DamageAttribute_Physical passes the physical type and false to the same class.
    accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, value, pierceRatio, true));
}

// valueRange keeps its size, so the whole span moves with the minimum.
void DamageAttribute_BasePhysical::ScaleAttribute(float percent)
{
    if (percent != 0.0f)
        valueMin = Scale(valueMin, percent);
}

} // namespace GAME
