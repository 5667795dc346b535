#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class RandomUniform;
class SkillAttributeAccumulator;

// What a skill attribute changes.
enum SkillAttributeType : int32_t
{
    SkillAttributeType_None = 0,
    SkillAttributeType_CooldownReduction = 1,
    SkillAttributeType_ManaCostReduction = 2,
    SkillAttributeType_ProjectileSpeedModifier = 3,
};

// The sums from which equipment prices its skill attributes.
struct CostInfo_SkillAttributes
{
    // Values at level 1 without their affix parts.
    float valueSum = 0.0f;
    // Affix values of value attributes.
    float affixValueSum = 0.0f;
    // Modifiers at level 1.
    float modifierSum = 0.0f;
    // Affix parts present.
    int32_t affixCount = 0;
};

// One skill attribute of a record: a value and a chance per level (level 1
// first) plus the single values of a prefix and a suffix record.
class SkillAttribute
{
public:
    SkillAttribute(SkillAttributeType type, const char* valueKey, const char* chanceKey, const char* displayTag)
        : type(type), valueKey(valueKey), chanceKey(chanceKey), displayTag(displayTag)
    {
    }
    virtual ~SkillAttribute() = default;
    SkillAttribute(const SkillAttribute&) = default;
    SkillAttribute& operator=(const SkillAttribute&) = default;

    // A value list of exactly one 0 counts as absent.
    virtual void LoadBaseTable(const LoadTable& table);
    // With a generator, the value is jittered by the record's own
    // "lootRandomizerJitter".
    virtual void LoadPrefixTable(const LoadTable& table, RandomUniform* generator);
    virtual void LoadSuffixTable(const LoadTable& table, RandomUniform* generator);
    // Up to three lines: the level's value, the prefix's, the suffix's.
    virtual void CreateText(unsigned level, std::vector<std::u16string>& lines) const;
    // One line for the next level, when its value or chance differs.
    virtual void CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& lines) const;
    virtual void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const = 0;
    // Percent clamped to 50; prefix and suffix values are untouched.
    virtual void AddJitter(float percent, RandomUniform* generator);
    virtual void ScaleAttribute(float percent);
    virtual void GetCostInfo(CostInfo_SkillAttributes& info) const = 0;
    virtual std::unique_ptr<SkillAttribute> Clone() const = 0;

    // Adds the level's value, the prefix's and the suffix's: a sure one
    // (chance 0 or 100 and beyond) to sureSum, one that wins its roll to
    // chanceSum. Each uncertain part draws once from the generator; without
    // a generator it does not count.
    void GetTotalValue(float& sureSum, float& chanceSum, RandomUniform* generator, unsigned level) const;
    bool IsNotEmpty() const;

    SkillAttributeType GetType() const { return type; }
    const char* GetValueKey() const { return valueKey; }
    const char* GetChanceKey() const { return chanceKey; }
    const char* GetDisplayTag() const { return displayTag; }
    std::size_t CalculateAllocatedMemory() const;

    // Whole units only: at most the percent of the value either way (at
    // least 1); a result of magnitude below 1 keeps the value.
    static float Jitter(float value, float percent, RandomUniform& generator);
    // The percent of the value, truncated toward zero, added.
    static float Scale(float value, float percent);

protected:
    // Level 0, and an empty list, give 0; the last element serves higher levels.
    float GetValue(unsigned level) const;
    float GetChance(unsigned level) const;
    float GetPrefixValue() const { return prefixValue; }
    float GetPrefixChance() const { return prefixChance; }
    float GetSuffixValue() const { return suffixValue; }
    float GetSuffixChance() const { return suffixChance; }

private:
    SkillAttributeType type;
    std::vector<float> values;
    std::vector<float> chances;
    float prefixValue = 0.0f;
    float prefixChance = 0.0f;
    float suffixValue = 0.0f;
    float suffixChance = 0.0f;
    const char* valueKey;
    const char* chanceKey;
    const char* displayTag;
};

// Feeds the accumulator's values.
class SkillAttributeVal : public SkillAttribute
{
public:
    using SkillAttribute::SkillAttribute;
    void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const override;
    void GetCostInfo(CostInfo_SkillAttributes& info) const override;
};

// Feeds the accumulator's modifiers (percent of the value).
class SkillAttributeMod : public SkillAttribute
{
public:
    using SkillAttribute::SkillAttribute;
    void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const override;
    void GetCostInfo(CostInfo_SkillAttributes& info) const override;
};

// ---- The five attributes records name ----

class SkillAttributeVal_CooldownReduction : public SkillAttributeVal
{
public:
    SkillAttributeVal_CooldownReduction();
    std::unique_ptr<SkillAttribute> Clone() const override;
};

class SkillAttributeVal_ManaCostReduction : public SkillAttributeVal
{
public:
    SkillAttributeVal_ManaCostReduction();
    std::unique_ptr<SkillAttribute> Clone() const override;
};

class SkillAttributeVal_ProjectileSpeedModifier : public SkillAttributeVal
{
public:
    SkillAttributeVal_ProjectileSpeedModifier();
    std::unique_ptr<SkillAttribute> Clone() const override;
};

class SkillAttributeMod_CooldownReduction : public SkillAttributeMod
{
public:
    SkillAttributeMod_CooldownReduction();
    std::unique_ptr<SkillAttribute> Clone() const override;
};

class SkillAttributeMod_ManaCostReduction : public SkillAttributeMod
{
public:
    SkillAttributeMod_ManaCostReduction();
    std::unique_ptr<SkillAttribute> Clone() const override;
};

} // namespace GAME
