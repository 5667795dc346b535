#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/Skill/SkillAttribute.h"

namespace GAME {

class SkillAttributeAccumulator;

// The skill attributes of one source, in load order, which is also the order
// of their lines.
class SkillAttributeStore
{
public:
    SkillAttributeStore() = default;
    virtual ~SkillAttributeStore() = default;
    // Copies own copies of the attributes; the generator stays borrowed.
    SkillAttributeStore(const SkillAttributeStore& other);
    SkillAttributeStore& operator=(const SkillAttributeStore& other);

    virtual void CreateText(std::vector<std::u16string>& lines, unsigned level) const;
    virtual void CreateNextText(std::vector<std::u16string>& lines, unsigned level, unsigned nextLevel) const;
    // Takes ownership; null is ignored.
    virtual void AddToStore(SkillAttribute* attribute);
    virtual void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const;
    // Nothing without a generator or for a percent of 0 or less.
    virtual void AddJitter(float percent);
    virtual void ScaleAttributes(float percent);

    void Clear() { attributes.clear(); }
    void GetCostInfo(CostInfo_SkillAttributes& info) const;
    // Used while loading and jittering; not owned.
    RandomUniform* GetRandomGen() const { return randomGen; }
    void SetRandomGen(RandomUniform* generator) { randomGen = generator; }
    std::size_t CalculateAllocatedMemory() const;

    const std::vector<std::unique_ptr<SkillAttribute>>& GetAttributes() const { return attributes; }

protected:
    // The five attributes in their fixed order, each from the base record
    // and the affixes given, kept when anything was found.
    void LoadAll(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix);

private:
    std::vector<std::unique_ptr<SkillAttribute>> attributes;
    RandomUniform* randomGen = nullptr;
};

} // namespace GAME
