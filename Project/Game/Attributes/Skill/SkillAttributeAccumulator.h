#pragma once

#include <array>
#include <cstdint>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Skill/SkillAttribute.h"

namespace GAME {

// The skill attributes of one query summed per type, with the generator that
// rolls their chances. Lives for one query.
class SkillAttributeAccumulator
{
public:
    SkillAttributeAccumulator() { Clear(); }
    virtual ~SkillAttributeAccumulator() = default;
    SkillAttributeAccumulator(const SkillAttributeAccumulator&) = default;
    SkillAttributeAccumulator& operator=(const SkillAttributeAccumulator&) = default;

    // A type outside 1 to 3 is ignored.
    virtual void AddValue(SkillAttributeType type, float value);
    virtual void AddChanceValue(SkillAttributeType type, float value);
    virtual void AddModifier(SkillAttributeType type, float value);
    virtual void AddChanceModifier(SkillAttributeType type, float value);

    // Seeds the chance rolls, so that every machine rolls alike.
    void SetSeed(unsigned seed) { randomGen.Seed(seed); }
    RandomUniform& GetRandomGen() { return randomGen; }
    // value + |value| x modifier %, the chance parts included when asked.
    float GetValue(SkillAttributeType type, bool includeChance) const;
    void Clear();

private:
    static constexpr std::size_t kTypes = 4;
    std::array<float, kTypes> values{};
    std::array<float, kTypes> chanceValues{};
    std::array<float, kTypes> modifiers{};
    std::array<float, kTypes> chanceModifiers{};
    RandomUniform randomGen;
};

} // namespace GAME
