#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/Defense/DefenseAttribute.h"

namespace GAME {

class CombatAttributeResistances;

// The defenses of one item, skill or character, in load order (which fixes
// the order of jitter draws, packets and lines).
class DefenseAttributeStore
{
public:
    DefenseAttributeStore() = default;
    virtual ~DefenseAttributeStore() = default;
    DefenseAttributeStore(const DefenseAttributeStore&) = delete;
    DefenseAttributeStore& operator=(const DefenseAttributeStore&) = delete;

    virtual void CreateText(std::vector<std::u16string>& first, std::vector<std::u16string>& second,
                            unsigned level) const;
    virtual void CreateNextText(std::vector<std::u16string>& first, std::vector<std::u16string>& second,
                                unsigned level, unsigned nextLevel) const;
    // Takes ownership; null is ignored.
    virtual void AddAttribute(DefenseAttribute* attribute);
    virtual void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const;
    virtual void ScaleAttributes(float percent);

    // Adds to the sums without zeroing them.
    void GetCostInfo(CostInfo_DefenseAttributes& info) const;
    void Clear() { attributes.clear(); }
    // Used only while loading; not owned.
    RandomUniform* GetRandomGen() const { return randomGen; }
    void SetRandomGen(RandomUniform* random) { randomGen = random; }

    const std::vector<std::unique_ptr<DefenseAttribute>>& GetAttributes() const { return attributes; }

protected:
    // One attribute of the class from the record and one from each affix,
    // each with its own jitter (an affix's own "lootRandomizerJitter").
    template <class T>
    void Create(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent,
                bool required = false);

private:
    std::vector<std::unique_ptr<DefenseAttribute>> attributes;
    RandomUniform* randomGen = nullptr;
};

class DefenseAttributeStore_Equipment : public DefenseAttributeStore
{
public:
    virtual void Load(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                      bool withBaseProtection, CombatAttributeRegion region);
};

class DefenseAttributeStore_Skill : public DefenseAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
};

// A character's innate resistances: always the same thirteen, 0 where the
// record has none. Every hit adds the same ones, so they are gathered once
// per level into a table that each hit copies whole.
class DefenseAttributeStore_Character : public DefenseAttributeStore
{
public:
    DefenseAttributeStore_Character();
    ~DefenseAttributeStore_Character() override;

    virtual void Load(const LoadTable& table);
    void AddAttribute(DefenseAttribute* attribute) override;
    void AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const override;
    void ScaleAttributes(float percent) override;

private:
    // Null when the resistances roll a chance (or are not all resistances).
    mutable std::unique_ptr<CombatAttributeResistances> fixed;
    mutable unsigned fixedLevel = 0;
    mutable bool fixedGathered = false;
};

} // namespace GAME
