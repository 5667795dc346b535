#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/Character/CharAttribute.h"

namespace GAME {

// The character attributes of one source (a character, an item with its
// affixes, a skill), in load order, which is also the order of their lines.
class CharAttributeStore
{
public:
    CharAttributeStore() = default;
    virtual ~CharAttributeStore() = default;
    CharAttributeStore(const CharAttributeStore&) = delete;
    CharAttributeStore& operator=(const CharAttributeStore&) = delete;

    virtual void CreateText(std::vector<std::u16string>& headerTexts, std::vector<std::u16string>& texts,
                            unsigned index) const;
    virtual void CreateNextText(std::vector<std::u16string>& headerTexts, std::vector<std::u16string>& texts,
                                unsigned index, unsigned nextIndex) const;
    // Takes ownership; null is ignored.
    virtual void AddToStore(CharAttribute* attribute);
    virtual void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const;
    virtual void ScaleAttributes(float percent);

    void Clear() { attributes.clear(); }
    void GetCostInfo(CostInfo_CharacterAttributes& info) const;
    // Used only while loading, for affix and item jitter; not owned.
    RandomUniform* GetRandomGen() const { return randomGen; }
    void SetRandomGen(RandomUniform* generator) { randomGen = generator; }
    std::size_t CalculateAllocatedMemory() const;

    const std::vector<std::unique_ptr<CharAttribute>>& GetAttributes() const { return attributes; }

protected:
    // Loads one attribute class from the base record and the affixes, kept
    // when always added or when anything was found.
    template <class T>
    void LoadAttribute(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent,
                       bool alwaysAdd)
    {
        auto attribute = std::make_unique<T>();
        attribute->LoadBaseTable(base);
        if (prefix != nullptr)
            attribute->LoadPrefixTable(*prefix, randomGen);
        if (suffix != nullptr)
            attribute->LoadSuffixTable(*suffix, randomGen);
        if (!alwaysAdd && !attribute->IsNotEmpty())
            return;
        if (jitterPercent > 0.0f)
            attribute->AddJitter(jitterPercent, randomGen);
        AddToStore(attribute.release());
    }
    template <class T>
    void LoadAttribute(const LoadTable& base)
    {
        LoadAttribute<T>(base, nullptr, nullptr, 0.0f, false);
    }
    // The 21 requirement reductions: weapon, melee, armour, jewellery,
    // shield, hunting, staff, each strength, dexterity, intelligence.
    void LoadRequirementReductions(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix);

private:
    std::vector<std::unique_ptr<CharAttribute>> attributes;
    RandomUniform* randomGen = nullptr;
};

// A character's own attributes, picked by game difficulty.
class CharAttributeStore_Bio : public CharAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
    // The first attribute of the type; a type the store lacks is left alone.
    virtual void SetBaseValue(CharAttributeType type, float value);
    // The first attribute of the type at level 1; 0 when there is none.
    virtual float GetBaseValue(CharAttributeType type) const;
};

class CharAttributeStore_Equipment : public CharAttributeStore
{
public:
    // Armour passes true and so has no base attack speed.
    virtual void Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix, bool noBaseAttackSpeed);
};

class CharAttributeStore_Skill : public CharAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
};

class CharAttributeStore_SkillPenalty : public CharAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
};

} // namespace GAME
