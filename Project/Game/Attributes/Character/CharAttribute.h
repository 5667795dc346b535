/*
 * Models a character attribute as level values plus prefix and suffix amounts, and ties each
 * concrete attribute to its type, record key and text tag. The Val kinds feed an accumulator's
 * value sums and the Mod kinds its percent modifiers; the kinds derived from those two differ in
 * the cost sum they add to or in the changes they ignore. Loading fills the parts, jitter and
 * scaling change them in place, and the text, cost and accumulator calls read the result. The two
 * macros must be defined before CharAttributeTable.h is included, since it expands them into
 * classes.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Attributes/Character/CharAttributeType.h"

namespace GAME {

class CharAttributeAccumulator;
class LoadTable;
class RandomUniform;

// The sums from which equipment prices its character attributes.
struct CostInfo_CharacterAttributes
{
    // A total together with the number of contributions behind it, so that a reader can tell one
    // large value from several small ones.
    struct Sum
    {
        float sum = 0.0f;
        int32_t count = 0;
        // The value is added once whatever the times; a caller that counts as two must pass the
        // doubled value itself, as CharAttributeMod_TotalSpeed does.
        void Add(float value, int32_t times = 1)
        {
            sum += value;
            count += times;
        }
    };
    // Flat amounts and percent modifiers are kept in separate sums, because 10 points and 10
    // percent can't be added together.
    Sum primary;
    Sum secondary;
    Sum bonus;
    Sum primaryModifier;
    Sum secondaryModifier;
    Sum bonusModifier;
    // Also takes the value of CharAttributeVal_BaseAttackSpeed.
    Sum attackSpeed;
    Sum otherSpeed;
    Sum attackSpeedModifier;
    Sum otherSpeedModifier;
};

// One character attribute of a record: a value per level (level 1 first)
// plus the single values of a prefix and a suffix record.
class CharAttribute
{
public:
    // The key and tag are kept as pointers, not copied, so they must outlive the attribute and its
    // copies; the classes below pass string literals.
    CharAttribute(CharAttributeType type, const char* recordKey, const char* textTag)
        : type(type), recordKey(recordKey), textTag(textTag)
    {
    }
    // Virtual so that a derived attribute can be destroyed through a CharAttribute pointer;
    // CharAttributeVal_BaseAttackSpeed owns a string that must be released.
    virtual ~CharAttribute() = default;
    CharAttribute(const CharAttribute&) = default;
    CharAttribute& operator=(const CharAttribute&) = default;

    // A list of exactly one 0 counts as absent.
    virtual void LoadBaseTable(const LoadTable& table);
    // With a generator, the value is jittered by the record's own
    // "lootRandomizerJitter" (unclamped).
    virtual void LoadPrefixTable(const LoadTable& table, RandomUniform* generator);
    // Follows the prefix rule with the suffix record's own jitter, and takes a separate draw.
    virtual void LoadSuffixTable(const LoadTable& table, RandomUniform* generator);
    // Appends to the lists without clearing them. The default writes to texts and leaves
    // headerTexts alone.
    virtual void CreateText(unsigned index, std::vector<std::u16string>& headerTexts,
                            std::vector<std::u16string>& texts) const;
    // Shows the value at nextIndex, not the difference between the two levels.
    virtual void CreateNextText(unsigned index, unsigned nextIndex, std::vector<std::u16string>& headerTexts,
                                std::vector<std::u16string>& texts) const;
    // Each kind decides here whether its number is a flat value or a percent modifier. Index 0
    // contributes 0.
    virtual void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const = 0;
    // Discards the level list and the affix amounts.
    virtual void SetBaseValue(float value);
    // Percent clamped to 50; prefix and suffix values are untouched.
    virtual void AddJitter(float percent, RandomUniform* generator);
    // The percent is a change, not a target: 10 raises the values by a tenth, -10 lowers them, and
    // 0 does nothing.
    virtual void ScaleAttribute(float percent);
    // Adds to the sums already in info, so one info can collect many attributes.
    virtual void GetCostInfo(CostInfo_CharacterAttributes& info) const = 0;

    CharAttributeType GetType() const { return type; }
    // 0 for index 0; the last base value serves higher levels.
    float GetValue(unsigned index) const;
    // A list such as 0, 0 counts as not empty; only a single 0 is dropped on loading.
    bool IsNotEmpty() const;
    // Heap memory of the level list alone, by capacity rather than size. The store adds the object
    // itself.
    std::size_t CalculateAllocatedMemory() const { return baseValues.capacity() * sizeof(float); }

    const char* GetRecordKey() const { return recordKey; }
    const char* GetTextTag() const { return textTag; }
    const std::vector<float>& GetBaseValues() const { return baseValues; }
    float GetPrefixValue() const { return prefixValue; }
    float GetSuffixValue() const { return suffixValue; }

    // Whole units only, never below a magnitude of 1.
    static float Jitter(float value, float percent, RandomUniform& generator);
    // Truncates the change to whole units, so a change smaller than 1 has no effect.
    static float Scale(float value, float percent);

protected:
    CharAttributeType type;
    // Entry 0 belongs to level 1.
    std::vector<float> baseValues;
    // The affix amounts don't grow with level: GetValue adds the same prefix and suffix at each
    // level from 1 up.
    float prefixValue = 0.0f;
    float suffixValue = 0.0f;
    const char* recordKey;
    const char* textTag;
};

// ---- Kinds ----

class CharAttributeVal : public CharAttribute
{
public:
    using CharAttribute::CharAttribute;
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const override;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// Accumulates exactly like CharAttributeVal; only the cost sum differs, here primary instead of
// bonus.
class CharAttributeValPri : public CharAttributeVal
{
public:
    using CharAttributeVal::CharAttributeVal;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// As CharAttributeValPri, but priced under secondary.
class CharAttributeValSec : public CharAttributeVal
{
public:
    using CharAttributeVal::CharAttributeVal;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// Speeds are never jittered nor scaled.
class CharAttributeValSpeed : public CharAttributeVal
{
public:
    using CharAttributeVal::CharAttributeVal;
    // Only later changes to the loaded values are blocked. LoadPrefixTable and LoadSuffixTable are
    // inherited, so an affix amount is still jittered when a generator is passed.
    void AddJitter(float, RandomUniform*) override {}
    void ScaleAttribute(float) override {}
};

class CharAttributeAttackSpeed : public CharAttributeValSpeed
{
public:
    using CharAttributeValSpeed::CharAttributeValSpeed;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

class CharAttributeOtherSpeed : public CharAttributeValSpeed
{
public:
    using CharAttributeValSpeed::CharAttributeValSpeed;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// Holds percentage points: a value of 25 makes the accumulator multiply a positive value sum by
// 1.25.
class CharAttributeMod : public CharAttribute
{
public:
    using CharAttribute::CharAttribute;
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const override;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// The Mod kinds from here on keep CharAttributeMod's accumulation and change only the cost sum.
class CharAttributePriMod : public CharAttributeMod
{
public:
    using CharAttributeMod::CharAttributeMod;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

class CharAttributeSecMod : public CharAttributeMod
{
public:
    using CharAttributeMod::CharAttributeMod;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

class CharAttributeAttackSpeedMod : public CharAttributeMod
{
public:
    using CharAttributeMod::CharAttributeMod;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

class CharAttributeOtherSpeedMod : public CharAttributeMod
{
public:
    using CharAttributeMod::CharAttributeMod;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// ---- The concrete attributes ----
// Record key "character" + name, text tag "Character" + name; "Modifier"
// follows both for the Mod classes.

#define GAME_CHAR_ATTRIBUTE_VAL(Name, Kind)                                                                   \
    class CharAttributeVal_##Name : public Kind                                                               \
    {                                                                                                         \
    public:                                                                                                   \
        CharAttributeVal_##Name() : Kind(CharAttributeType_##Name, "character" #Name, "Character" #Name) {} \
    };
// With Name as Strength this gives CharAttributeMod_Strength, key "characterStrengthModifier" and
// tag "CharacterStrengthModifier". It shares CharAttributeType_Strength with the Val class, which
// is how the accumulator pairs percentage and amount.
#define GAME_CHAR_ATTRIBUTE_MOD(Name, Kind)                                                                   \
    class CharAttributeMod_##Name : public Kind                                                               \
    {                                                                                                         \
    public:                                                                                                   \
        CharAttributeMod_##Name()                                                                             \
            : Kind(CharAttributeType_##Name, "character" #Name "Modifier", "Character" #Name "Modifier")     \
        {                                                                                                     \
        }                                                                                                     \
    };
#include "Game/Attributes/Character/CharAttributeTable.h"
#undef GAME_CHAR_ATTRIBUTE_VAL
#undef GAME_CHAR_ATTRIBUTE_MOD

// The two tags that leave the naming rule.
class CharAttributeVal_GlobalReqReduction : public CharAttributeVal
{
public:
    // Written out by hand because the macro would build the tag "CharacterGlobalReqReduction".
    CharAttributeVal_GlobalReqReduction()
        : CharAttributeVal(CharAttributeType_GlobalReqReduction, "characterGlobalReqReduction",
                           "CharcterItemGlobalReduction")
    {
    }
};

class CharAttributeVal_DeflectProjectile : public CharAttributeVal
{
public:
    // The key follows the rule, but the tag has a final "s" that the macro would not produce.
    CharAttributeVal_DeflectProjectile()
        : CharAttributeVal(CharAttributeType_DeflectProjectile, "characterDeflectProjectile",
                           "CharacterDeflectProjectiles")
    {
    }
};

// Mana reserve is a cost, not a bonus: it adds nothing to the price.
class CharAttributeVal_ManaLimitReserve : public CharAttributeVal
{
public:
    // Key and tag follow the rule; the class is written out only to override the cost.
    CharAttributeVal_ManaLimitReserve()
        : CharAttributeVal(CharAttributeType_ManaLimitReserve, "characterManaLimitReserve",
                           "CharacterManaLimitReserve")
    {
    }
    void GetCostInfo(CostInfo_CharacterAttributes&) const override {}
};

// Keeps the amount in the base record exactly as loaded, while its price still goes to the bonus
// sum through CharAttributeVal.
class CharAttributeVal_LevelReqReduction : public CharAttributeVal
{
public:
    CharAttributeVal_LevelReqReduction()
        : CharAttributeVal(CharAttributeType_LevelReqReduction, "characterLevelReqReduction",
                           "CharacterLevelReqReduction")
    {
    }
    void AddJitter(float, RandomUniform*) override {}
    void ScaleAttribute(float) override {}
};

// The weapon's speed class: always shown as a header line by its tag.
class CharAttributeVal_BaseAttackSpeed : public CharAttributeVal
{
public:
    CharAttributeVal_BaseAttackSpeed()
        : CharAttributeVal(CharAttributeType_BaseAttackSpeed, "characterBaseAttackSpeed",
                           "CharacterBaseAttackSpeed")
    {
    }
    void LoadBaseTable(const LoadTable& table) override;
    // Affix records are ignored, so both affix amounts stay 0 and GetValue returns the base number
    // alone.
    void LoadPrefixTable(const LoadTable&, RandomUniform*) override {}
    void LoadSuffixTable(const LoadTable&, RandomUniform*) override {}
    void CreateText(unsigned index, std::vector<std::u16string>& headerTexts,
                    std::vector<std::u16string>& texts) const override;
    // The header line doesn't depend on the level, so there is no change to announce.
    void CreateNextText(unsigned, unsigned, std::vector<std::u16string>&, std::vector<std::u16string>&) const override
    {
    }
    void AddJitter(float, RandomUniform*) override {}
    void ScaleAttribute(float) override {}
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

    const std::string& GetSpeedTag() const { return speedTag; }

private:
    // Filled by LoadBaseTable, which has to run before CreateText looks the tag up.
    std::string speedTag;
};

// Also raises base attack speed.
class CharAttributeMod_AttackSpeed : public CharAttributeAttackSpeedMod
{
public:
    CharAttributeMod_AttackSpeed()
        : CharAttributeAttackSpeedMod(CharAttributeType_AttackSpeed, "characterAttackSpeedModifier",
                                      "CharacterAttackSpeedModifier")
    {
    }
    // Only accumulation is special; text and price come from the base classes.
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const override;
};

// Every speed at once; priced as two attack speeds and one other speed.
class CharAttributeMod_TotalSpeed : public CharAttributeAttackSpeedMod
{
public:
    // The type identifies the attribute, but AddToAccumulator writes to the separate speed types
    // instead, so reading TotalSpeed from an accumulator won't show this percentage.
    CharAttributeMod_TotalSpeed()
        : CharAttributeAttackSpeedMod(CharAttributeType_TotalSpeed, "characterTotalSpeedModifier",
                                      "CharacterTotalSpeedModifier")
    {
    }
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const override;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

} // namespace GAME
