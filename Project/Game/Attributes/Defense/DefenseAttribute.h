/*
 * Declares the defenses that a record can hold and the cost sums they are added into.
 * DefenseAttribute sets the contract: load, describe, scale, jitter, price and add to an
 * accumulator. DefenseAttribute_Typical fills in all but the last two for a chance and a value per
 * level, and the kinds below supply those, passing the rolled value on in different forms.
 * Concrete classes only bind a kind to a type, record keys and a display tag, either through a
 * macro expanded over DefenseAttributeTable.h or by hand. Base protection follows its own path,
 * with affix bonuses and a region.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

class CombatAttributeAccumulator;
class DefenseAttributeStore;
class LoadTable;
class RandomUniform;

// The sums from which equipment prices its defenses.
struct CostInfo_DefenseAttributes
{
    // An attribute adds to at most one of the five sums. Kinds without a GetCostInfo of their own,
    // such as the triple and silent ones, inherit the one that fills base.
    float armor = 0.0f;
    float base = 0.0f;
    float baseDuration = 0.0f;
    float mod = 0.0f;
    float modDuration = 0.0f;
    // Rises by one for each attribute with a cost other than 0, so a triple resistance counts
    // once, not three times.
    int32_t count = 0;
};

// One resistance, protection or defensive effect of a record: a value and a
// chance per level. A successful load hands the attribute to its store.
class DefenseAttribute
{
public:
    // The key is kept as a bare pointer, so it must outlive the attribute; string literals, as
    // used below, do.
    DefenseAttribute(CombatAttributeType type, const char* loadChanceTag) : type(type), loadChanceTag(loadChanceTag)
    {
    }
    // Virtual because the store holds and destroys attributes of every kind through this base.
    virtual ~DefenseAttribute() = default;

    // Returning true tells the caller that the store now owns the object, except in this base
    // version, which reads the chances and leaves the handing over to subclasses.
    virtual bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool required);
    // Two lists let the caller keep armour's own protection apart from the other lines; of the
    // classes here, only the base protection writes to first.
    virtual void CreateText(unsigned level, std::vector<std::u16string>& first,
                            std::vector<std::u16string>& second) const = 0;
    virtual void CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& first,
                                std::vector<std::u16string>& second) const = 0;
    // The kinds here leave random unused, since the chance is rolled through the accumulator, and
    // pass force on to that roll.
    virtual void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                  bool force) const = 0;
    virtual void ScaleAttribute(float percent) = 0;
    virtual void AddJitter(float percent, RandomUniform* random) = 0;
    virtual void GetCostInfo(CostInfo_DefenseAttributes& info) const = 0;

    CombatAttributeType GetType() const { return type; }
    const char* GetLoadChanceTag() const { return loadChanceTag; }
    float GetChanceAt(unsigned level) const { return GetChance(level); }

    // Whole units only, never below a magnitude of 1.
    static float Jitter(float value, float percent, RandomUniform& random);
    static float Scale(float value, float percent);

protected:
    virtual float GetChance(unsigned level) const { return AtLevel(chances, level); }

    // What the attribute reports as its type. DefenseAttributeAbsTriple sends its resistances
    // under its targets instead.
    CombatAttributeType type;
    const char* loadChanceTag;
    std::vector<float> chances;
};

// A value list with its record key and display tag.
class DefenseAttribute_Typical : public DefenseAttribute
{
public:
    DefenseAttribute_Typical(CombatAttributeType type, const char* loadChanceTag, const char* loadValueTag,
                             const char* displayTag)
        : DefenseAttribute(type, loadChanceTag), loadValueTag(loadValueTag), displayTag(displayTag)
    {
    }

    // A single 0 counts as absent; required keeps an absent value as {0}.
    bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool required) override;
    void CreateText(unsigned level, std::vector<std::u16string>& first,
                    std::vector<std::u16string>& second) const override;
    void CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& first,
                        std::vector<std::u16string>& second) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;

    const char* GetLoadValueTag() const { return loadValueTag; }
    const char* GetDisplayTag() const { return displayTag; }
    float GetValueAt(unsigned level) const { return GetValue(level); }
    const std::vector<float>& GetValues() const { return values; }

protected:
    // Text, roll and cost all read the value here, so an override changes them together; scaling
    // and jitter work on the stored list directly.
    virtual float GetValue(unsigned level) const { return AtLevel(values, level); }
    std::u16string Line(unsigned level) const;
    // The value the chance leaves, or false when the chance fails.
    bool Roll(CombatAttributeAccumulator& accumulator, unsigned level, bool force, float& value) const;
    // The level-1 value weighed by its chance.
    float CostValue() const;

    const char* loadValueTag;
    const char* displayTag;
    // Never empty after a successful load, since an absent value either fails the load or becomes
    // {0}.
    std::vector<float> values;
};

// A packet of the kind, added when its chance succeeds.
class DefenseAttributeAbs : public DefenseAttribute_Typical
{
public:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;

};

// Same value, chance, text and cost as DefenseAttributeAbs; only the flag passed to AddResistance
// differs, true here and false there.
class DefenseAttributeAbsRestricted : public DefenseAttributeAbs
{
public:
    using DefenseAttributeAbs::DefenseAttributeAbs;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
};

class DefenseAttributeAbsMod : public DefenseAttribute_Typical
{
public:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;
};

// Derives from DefenseAttribute_Typical and not from DefenseAttributeAbs, so it has its own cost
// sum, baseDuration, and sends a packet object instead of calling AddResistance.
class DefenseAttributeDur : public DefenseAttribute_Typical
{
public:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;
};

// Pairs with DefenseAttributeDur as DefenseAttributeAbsMod does with DefenseAttributeAbs: its
// packet goes in as a modifier and its cost into modDuration.
class DefenseAttributeDurMod : public DefenseAttribute_Typical
{
public:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;
};

// Block modifier and reflect: totals the combat manager reads.
class DefenseAttributeMisc : public DefenseAttributeAbs
{
public:
    using DefenseAttributeAbs::DefenseAttributeAbs;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
};

// One resistance value for three types at once.
class DefenseAttributeAbsTriple : public DefenseAttributeAbs
{
public:
    // The first type only names the group; the three at the end are the ones that receive the
    // value.
    DefenseAttributeAbsTriple(CombatAttributeType type, const char* chanceTag, const char* valueTag,
                              const char* displayTag, CombatAttributeType first, CombatAttributeType second,
                              CombatAttributeType third)
        : DefenseAttributeAbs(type, chanceTag, valueTag, displayTag), targets{first, second, third}
    {
    }
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;

private:
    // Filled once by the constructor; a rolled value of 30 becomes three resistances of 30, not
    // three of 10.
    CombatAttributeType targets[3];
};

// Monster-only defenses: packets, but never a line of text.
class DefenseAttributeAbsSilent : public DefenseAttributeAbs
{
public:
    using DefenseAttributeAbs::DefenseAttributeAbs;
    // Only the text is dropped; loading, rolling and pricing work as in DefenseAttributeAbs.
    void CreateText(unsigned, std::vector<std::u16string>&, std::vector<std::u16string>&) const override {}
    void CreateNextText(unsigned, unsigned, std::vector<std::u16string>&, std::vector<std::u16string>&) const override
    {
    }
};

// Armour's protection with the rules' absorption, for one body region.
class DefenseAttribute_BaseProtectionAbsorption : public DefenseAttribute
{
public:
    // No chance key is needed: this kind's load skips the base version, and its packets are added
    // without a roll.
    DefenseAttribute_BaseProtectionAbsorption() : DefenseAttribute(CombatAttributeType_Unknown, nullptr) {}

    // Always succeeds, even without a protection.
    bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool required) override;
    void CreateText(unsigned level, std::vector<std::u16string>& first,
                    std::vector<std::u16string>& second) const override;
    void CreateNextText(unsigned, unsigned, std::vector<std::u16string>&, std::vector<std::u16string>&) const override
    {
    }
    // No chance: added whenever protection and absorption are above 0.
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                          bool force) const override;
    void ScaleAttribute(float percent) override;
    // Only the affix bonuses are jittered.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;
    // Reads the affix bonuses, then calls the shorter overload. The shorter one on its own leaves
    // both bonuses at 0.
    virtual bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, const LoadTable* prefix,
                               const LoadTable* suffix, bool required);
    virtual void SetRegion(CombatAttributeRegion value) { region = value; }

    // Creates, loads, places and jitters in one call. The store owns the result, so the caller
    // must not delete the returned pointer.
    static DefenseAttribute_BaseProtectionAbsorption* Create_BaseAbsorptionProtection(
        DefenseAttributeStore& store, const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
        float jitterPercent, CombatAttributeRegion region);

    float GetAbsorption() const { return absorption; }
    float GetPrefixProtection() const { return prefixProtection; }
    float GetSuffixProtection() const { return suffixProtection; }
    CombatAttributeRegion GetRegion() const { return region; }
    float GetProtectionAt(unsigned level) const { return GetProtection(level); }

protected:
    float GetProtection(unsigned level) const { return AtLevel(protection, level); }

    // Stays 0 when no engine exists at load time, which keeps the attribute out of the
    // accumulator.
    float absorption = 0.0f;
    std::vector<float> protection;
    // Keeps this default unless SetRegion is called, as with skills loaded through
    // DefenseAttributeStore::Create.
    CombatAttributeRegion region = FullyProtected;
    float prefixProtection = 0.0f;
    float suffixProtection = 0.0f;
};

// A skill's protection: its line goes with the skill's other lines.
class DefenseAttribute_SkillProtectionAbsorption : public DefenseAttribute_BaseProtectionAbsorption
{
public:
    // Shows the protection alone: a skill is loaded without affixes, so there is no bonus to
    // report.
    void CreateText(unsigned level, std::vector<std::u16string>& first,
                    std::vector<std::u16string>& second) const override;
    void CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& first,
                        std::vector<std::u16string>& second) const override;
};

// ---- The concrete defenses ----
// Chance key = value key + "Chance" unless the table gives one.

#define GAME_DEFENSE_ATTRIBUTE(Class, Kind, Type, ValueKey, Tag)                                               \
    class Class : public Kind                                                                                 \
    {                                                                                                         \
    public:                                                                                                   \
        Class() : Kind(CombatAttributeType_##Type, ValueKey "Chance", ValueKey, Tag) {}                     \
    };
#include "Game/Attributes/Defense/DefenseAttributeTable.h"
#undef GAME_DEFENSE_ATTRIBUTE

class DefenseAttributeAbs_ElementalResistance : public DefenseAttributeAbsTriple
{
public:
    DefenseAttributeAbs_ElementalResistance()
        : DefenseAttributeAbsTriple(CombatAttributeType_ElementalGroup, "defensiveElementalResistanceChance",
                                    "defensiveElementalResistance", "DefenseElementalResistance",
                                    CombatAttributeType_Cold, CombatAttributeType_Fire, CombatAttributeType_Lightning)
    {
    }
};

// The chance key here is not the value key plus "Chance", as the value key ends in Resistance, so
// both are spelled out.
class DefenseAttributeAbs_TotalSpeed : public DefenseAttributeAbsTriple
{
public:
    DefenseAttributeAbs_TotalSpeed()
        : DefenseAttributeAbsTriple(CombatAttributeType_TotalSpeed, "defensiveTotalSpeedChance",
                                    "defensiveTotalSpeedResistance", "xtagTotalSpeedResistance",
                                    CombatAttributeType_AttackSpeed, CombatAttributeType_SpellCastSpeed,
                                    CombatAttributeType_RunSpeed)
    {
    }
};

} // namespace GAME
