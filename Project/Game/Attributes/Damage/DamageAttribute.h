#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

class CombatAttribute;
class CombatAttributeAccumulator;
class DamageAttributeStore;
class LoadTable;
class RandomUniform;

// The summary figures item prices are computed from; the caller zeroes them
// before collecting. The first word belongs to the item cost code.
struct CostInfo_DamageAttributes
{
    uint32_t reserved = 0;
    float avgBase = 0.0f;
    float avgPierceRatio = 0.0f;
    float avgBonus = 0.0f;
    float avgOverTime = 0.0f;
    float mod = 0.0f;
    float modDur = 0.0f;
    int32_t count = 0;
};

// The record keys of one damage attribute. The value keys depend on the
// kind: minimum and maximum (then duration minimum and maximum, or the mana
// burn's damage ratio), or the modifier (then the duration modifier).
struct DamageAttributeKeys
{
    const char* chance;
    const char* xorKey;
    const char* global;
    const char* display;
    const char* value[4];
};

using DamageAttributeLines = std::vector<std::u16string>;

// One offensive property of an item, affix or skill record: values per level
// that become combat packets of an attack. A successful load hands the
// attribute to its store, into the always-on list or a group.
class DamageAttribute
{
public:
    DamageAttribute() = default;
    virtual ~DamageAttribute() = default;
    DamageAttribute(const DamageAttribute&) = default;
    DamageAttribute& operator=(const DamageAttribute&) = default;

    // Also the attribute's weight in its store's exclusive choice.
    virtual float GetChance(unsigned level) const { return AtLevel(chances, level); }
    virtual bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) = 0;
    virtual CombatAttributeType GetType() const = 0;
    // The attribute's tooltip line for the level, appended to its kind's
    // list when it has one.
    virtual void CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                            unsigned level) const;
    // The line for the next level, only when something it shows changes.
    virtual void CreateNextText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                                unsigned level, unsigned nextLevel) const;
    // force: a group member whose group already won its roll.
    virtual void AddDamageToAccumulator(CombatAttributeAccumulator&, unsigned, RandomUniform&, bool) const {}
    virtual void AddModifierToAccumulator(CombatAttributeAccumulator&, unsigned, RandomUniform&, bool) const {}
    virtual void ScaleAttribute(float percent) = 0;
    virtual void AddJitter(float percent, RandomUniform* random) = 0;
    // Adds the level-1 figures.
    virtual void GetCostInfo(CostInfo_DamageAttributes&) const {}
    virtual const char* GetLoadChanceTag() const = 0;
    virtual const char* GetLoadXorTag() const = 0;
    virtual const char* GetLoadGlobalTag() const = 0;
    virtual const char* GetDisplayTag() const = 0;

    void SetHideChanceIndentLine(bool value) { hideChanceIndentLine = value; }
    bool GetHideChanceIndentLine() const { return hideChanceIndentLine; }

    // Pairs (minimum, range) from a minimum and a maximum list: a shorter
    // maximum list repeats its last element, an empty one stands in with the
    // first minimum; a list of one 0 counts as absent.
    static std::vector<std::pair<float, float>> LoadPairs(const LoadTable& table, const char* minKey,
                                                          const char* maxKey);

    // Whole units only, never below a magnitude of 1.
    static float Jitter(float value, float percent, RandomUniform& random);
    static float Scale(float value, float percent);

protected:
    // Append the pieces of one line.
    virtual void GetText(std::u16string& /*text*/, unsigned /*level*/) const {}
    virtual void GetNextText(std::u16string& /*text*/, unsigned /*level*/, unsigned /*nextLevel*/) const {}
    // Which of the three lists the kind writes to (1 to 3), 0 for none.
    virtual int GetTextList() const { return 0; }
    static DamageAttributeLines* PickList(int list, DamageAttributeLines& list1, DamageAttributeLines& list2,
                                          DamageAttributeLines& list3);
    // The indent of a grouped line, else the chance when it is not certain.
    void AppendPrefix(std::u16string& text, float chance) const;
    // The range of two amounts, or the single amount when they are equal.
    static void AppendAmount(std::u16string& text, const char* singleTag, const char* rangeTag, float min, float max);
    static void AppendTag(std::u16string& text, const char* tag);
    // Cost figures: the mean of a pair, halved only when both ends count,
    // and a figure weighed by a chance that is set.
    static float CostAverage(float min, float max);
    static float CostWeighted(float value, float chance);

    void LoadChance(const LoadTable& table);
    // Into the always-on list or the group the record's flags name.
    void Register(DamageAttributeStore& store, const LoadTable& table);
    // Jitters both ends of each (minimum, range) pair.
    static void JitterPairs(std::vector<std::pair<float, float>>& pairs, float percent, RandomUniform* random);
    static void ScaleMinima(std::vector<std::pair<float, float>>& pairs, float percent);
    static void JitterList(std::vector<float>& list, float percent, RandomUniform* random);
    static void ScaleList(std::vector<float>& list, float percent);
    // The upper end of a (minimum, range) pair.
    template <class Range>
    static float PairMax(const std::pair<float, Range>& pair)
    {
        return pair.first + static_cast<float>(pair.second);
    }

    std::vector<float> chances;
    bool hideChanceIndentLine = false;
};

// A member of the families below: its type and record keys.
class DamageAttributeKeyed : public DamageAttribute
{
public:
    DamageAttributeKeyed(CombatAttributeType type, const DamageAttributeKeys& keys) : type(type), keys(&keys) {}
    CombatAttributeType GetType() const override { return type; }
    const char* GetLoadChanceTag() const override { return keys->chance; }
    const char* GetLoadXorTag() const override { return keys->xorKey; }
    const char* GetLoadGlobalTag() const override { return keys->global; }
    const char* GetDisplayTag() const override { return keys->display; }

protected:
    CombatAttributeType type;
    const DamageAttributeKeys* keys;
};

// ---- Instant amounts ----

class DamageAttributeAbs : public DamageAttributeKeyed
{
public:
    DamageAttributeAbs(CombatAttributeType type, const DamageAttributeKeys& keys) : DamageAttributeKeyed(type, keys) {}
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                bool force) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;
    virtual const char* GetLoadValueMinTag() const { return keys->value[0]; }
    virtual const char* GetLoadValueMaxTag() const { return keys->value[1]; }
    virtual float GetValueMin(unsigned level) const { return AtLevel(values, level).first; }
    virtual float GetValueMax(unsigned level) const { return PairMax(AtLevel(values, level)); }

    const std::vector<std::pair<float, float>>& GetValues() const { return values; }
    const char* GetSingleFormatTag() const { return singleFormatTag; }
    const char* GetRangeFormatTag() const { return rangeFormatTag; }
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

protected:
    void GetText(std::u16string& text, unsigned level) const override;
    void GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const override;
    int GetTextList() const override { return 3; }
    void AppendLine(std::u16string& text, float chance, float min, float max) const;

    // The packet of one rolled value.
    virtual void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const;

    std::vector<std::pair<float, float>> values;
    const char* singleFormatTag = "DamageSingleFormat";
    const char* rangeFormatTag = "DamageRangeFormat";
};

// Base damage is never jittered.
class DamageAttributeAbsBase : public DamageAttributeAbs
{
public:
    using DamageAttributeAbs::DamageAttributeAbs;
    void AddJitter(float, RandomUniform*) override {}
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

protected:
    int GetTextList() const override { return 1; }
};

class DamageAttributeAbsBaseElemental : public DamageAttributeAbsBase
{
public:
    using DamageAttributeAbsBase::DamageAttributeAbsBase;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const override;
};

class DamageAttributeAbsBonus : public DamageAttributeAbs
{
public:
    using DamageAttributeAbs::DamageAttributeAbs;
};

class DamageAttributeAbsBonusElemental : public DamageAttributeAbsBonus
{
public:
    using DamageAttributeAbsBonus::DamageAttributeAbsBonus;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const override;
};

class DamageAttributeInfluence : public DamageAttributeAbsBonus
{
public:
    DamageAttributeInfluence(CombatAttributeType type, const DamageAttributeKeys& keys)
        : DamageAttributeAbsBonus(type, keys)
    {
        singleFormatTag = "DamageInfluenceSingleFormat";
        rangeFormatTag = "DamageInfluenceRangeFormat";
    }
};

// Never shown in a tooltip.
class DamageAttributeInfluenceHidden : public DamageAttributeInfluence
{
public:
    using DamageAttributeInfluence::DamageAttributeInfluence;

protected:
    int GetTextList() const override { return 0; }
};

class DamageAttributeReflex : public DamageAttributeAbsBonus
{
public:
    DamageAttributeReflex(CombatAttributeType type, const DamageAttributeKeys& keys)
        : DamageAttributeAbsBonus(type, keys)
    {
        singleFormatTag = "DamageReflexSingleFormat";
        rangeFormatTag = "DamageReflexRangeFormat";
    }

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const override;
};

// ---- Percent modifiers ----

class DamageAttributeAbsMod : public DamageAttributeKeyed
{
public:
    using DamageAttributeKeyed::DamageAttributeKeyed;
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                  bool force) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;
    virtual const char* GetLoadModifierTag() const { return keys->value[0]; }
    virtual float GetModifierValue(unsigned level) const { return AtLevel(modifiers, level); }

    const std::vector<float>& GetModifiers() const { return modifiers; }
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

protected:
    virtual void AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const;
    void GetText(std::u16string& text, unsigned level) const override;
    void GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const override;
    int GetTextList() const override { return 2; }

    std::vector<float> modifiers;
};

class DamageAttributeAbsModBase : public DamageAttributeAbsMod
{
public:
    using DamageAttributeAbsMod::DamageAttributeAbsMod;
};

class DamageAttributeAbsModBonus : public DamageAttributeAbsMod
{
public:
    using DamageAttributeAbsMod::DamageAttributeAbsMod;
};

// ---- Amounts over time ----

class DamageAttributeDur : public DamageAttributeKeyed
{
public:
    using DamageAttributeKeyed::DamageAttributeKeyed;
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                bool force) const override;
    void ScaleAttribute(float percent) override;
    // Durations are not jittered.
    void AddJitter(float percent, RandomUniform* random) override;
    virtual const char* GetLoadValueMinTag() const { return keys->value[0]; }
    virtual const char* GetLoadValueMaxTag() const { return keys->value[1]; }
    virtual const char* GetLoadDurationMinTag() const { return keys->value[2]; }
    virtual const char* GetLoadDurationMaxTag() const { return keys->value[3]; }
    virtual float GetValueMin(unsigned level) const { return AtLevel(values, level).first; }
    virtual float GetValueMax(unsigned level) const { return PairMax(AtLevel(values, level)); }
    virtual float GetDurationMin(unsigned level) const { return AtLevel(durations, level).first; }
    virtual float GetDurationMax(unsigned level) const { return PairMax(AtLevel(durations, level)); }

    const std::vector<std::pair<float, float>>& GetValues() const { return values; }
    const std::vector<std::pair<float, float>>& GetDurations() const { return durations; }
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

protected:
    virtual void AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const;
    void GetText(std::u16string& text, unsigned level) const override;
    void GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const override;
    int GetTextList() const override { return 2; }
    // The amounts, the display tag and the time of one line.
    virtual void AppendLine(std::u16string& text, float chance, float valueMin, float valueMax, float durationMin,
                            float durationMax) const;

    std::vector<std::pair<float, float>> values;
    std::vector<std::pair<float, float>> durations;
};

class DamageAttributeDurBase : public DamageAttributeDur
{
public:
    using DamageAttributeDur::DamageAttributeDur;
};

class DamageAttributeDurBaseElemental : public DamageAttributeDurBase
{
public:
    using DamageAttributeDurBase::DamageAttributeDurBase;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const override;
};

class DamageAttributeDurBonus : public DamageAttributeDur
{
public:
    using DamageAttributeDur::DamageAttributeDur;

protected:
    int GetTextList() const override { return 3; }
};

class DamageAttributeDurBonusElemental : public DamageAttributeDurBonus
{
public:
    using DamageAttributeDurBonus::DamageAttributeDurBonus;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const override;
};

// A fixed effect for a time: its amount is not multiplied by the duration.
class DamageAttributeDurFixed : public DamageAttributeDur
{
public:
    using DamageAttributeDur::DamageAttributeDur;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const override;
    int GetTextList() const override { return 3; }
    void AppendLine(std::u16string& text, float chance, float valueMin, float valueMax, float durationMin,
                    float durationMax) const override;
};

// ---- Modifiers of damage over time and its duration ----

class DamageAttributeDurMod : public DamageAttributeKeyed
{
public:
    using DamageAttributeKeyed::DamageAttributeKeyed;
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    // The duration modifier is not weighed by the chance.
    void AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                  bool force) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;
    virtual const char* GetLoadModifierTag() const { return keys->value[0]; }
    virtual const char* GetLoadDurationModifierTag() const { return keys->value[1]; }
    virtual float GetModifierValue(unsigned level) const { return AtLevel(modifiers, level); }
    virtual float GetDurationModifierValue(unsigned level) const { return AtLevel(durationModifiers, level); }

    const std::vector<float>& GetModifiers() const { return modifiers; }
    const std::vector<float>& GetDurationModifiers() const { return durationModifiers; }
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

protected:
    void GetText(std::u16string& text, unsigned level) const override;
    void GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const override;
    int GetTextList() const override { return 2; }
    void AppendLine(std::u16string& text, float chance, float modifier, float durationModifier) const;

    std::vector<float> modifiers;
    std::vector<float> durationModifiers;
};

class DamageAttributeDurModBase : public DamageAttributeDurMod
{
public:
    using DamageAttributeDurMod::DamageAttributeDurMod;
};

class DamageAttributeDurModBonus : public DamageAttributeDurMod
{
public:
    using DamageAttributeDurMod::DamageAttributeDurMod;

protected:
    int GetTextList() const override { return 3; }
};

// ---- Physical damage ----

// A physical range with a pierce share, per level; the range is whole.
class DamageAttribute_Physical : public DamageAttributeKeyed
{
public:
    DamageAttribute_Physical();
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                bool force) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;
    virtual float GetValueMin(unsigned level) const { return AtLevel(values, level).first; }
    virtual float GetValueMax(unsigned level) const { return PairMax(AtLevel(values, level)); }
    virtual float GetPierceRatio(unsigned level) const { return AtLevel(pierceRatios, level); }
    // Up to two lines in list 2: the range, then the pierce ratio.
    void CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                    unsigned level) const override;
    void CreateNextText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                        unsigned level, unsigned nextLevel) const override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    const std::vector<std::pair<float, uint32_t>>& GetValues() const { return values; }

private:
    std::u16string Line(float chance, float min, float max) const;

    std::vector<std::pair<float, uint32_t>> values;
    std::vector<float> pierceRatios;
};

// A weapon's own damage: always on, no chance, never jittered; present even
// when the record names none.
class DamageAttribute_BasePhysical : public DamageAttribute
{
public:
    static DamageAttribute_BasePhysical* Create_BasePhysical(DamageAttributeStore& store, const LoadTable& table);

    float GetChance(unsigned) const override { return 0.0f; }
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    CombatAttributeType GetType() const override { return CombatAttributeType_Unknown; }
    void AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level, RandomUniform& random,
                                bool force) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float, RandomUniform*) override {}
    const char* GetLoadChanceTag() const override { return "Not Used"; }
    const char* GetLoadXorTag() const override { return "Not Used"; }
    const char* GetLoadGlobalTag() const override { return "Not Used"; }
    const char* GetDisplayTag() const override { return "Not Used"; }

    // Up to two lines in list 1, without a chance; nothing for a next level.
    void CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                    unsigned level) const override;
    void CreateNextText(DamageAttributeLines&, DamageAttributeLines&, DamageAttributeLines&, unsigned,
                        unsigned) const override
    {
    }
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    float GetValueMin() const { return valueMin; }
    float GetValueRange() const { return valueRange; }
    float GetPierceRatio() const { return pierceRatio; }

private:
    float valueMin = 0.0f;
    float valueRange = 0.0f;
    float pierceRatio = 0.0f;
};

} // namespace GAME

#include "Game/Attributes/Damage/DamageAttributes.h"
