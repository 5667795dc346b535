#pragma once

#include <cstddef>

namespace GAME {

class Character;
class LoadTable;

// A character's level, experience and unspent points.
class ExperienceLevelControl
{
public:
    ExperienceLevelControl() = default;
    virtual ~ExperienceLevelControl() = default;

    void SetOwner(Character* character) { owner = character; }
    // The level of the game difficulty's element of "charLevel" (1 when
    // absent) plus the character's gap fixer, then the points.
    void Load(const LoadTable& table);

    unsigned GetLevel() const { return level; }
    void SetLevel(unsigned value) { level = value; }
    void IncrementLevel() { ++level; }
    unsigned GetExperience() const { return experience; }
    void SetExperience(unsigned value) { experience = value; }
    unsigned GetModifierPoints() const { return modifierPoints; }
    void AddModifierPoints(unsigned points) { modifierPoints += points; }
    unsigned GetSkillPoints() const { return skillPoints; }
    void AddSkillPoints(unsigned points) { skillPoints += points; }

    // What one spent point adds, from the level record ("levelFileName").
    int GetStrengthIncrement() const { return strengthIncrement; }
    int GetDexterityIncrement() const { return dexterityIncrement; }
    int GetIntelligenceIncrement() const { return intelligenceIncrement; }
    int GetLifeIncrement() const { return lifeIncrement; }
    int GetManaIncrement() const { return manaIncrement; }

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    Character* owner = nullptr;
    unsigned level = 1;
    unsigned experience = 0;
    unsigned modifierPoints = 0;
    unsigned skillPoints = 0;
    int strengthIncrement = 0;
    int dexterityIncrement = 0;
    int intelligenceIncrement = 0;
    int lifeIncrement = 0;
    int manaIncrement = 0;
};

} // namespace GAME
