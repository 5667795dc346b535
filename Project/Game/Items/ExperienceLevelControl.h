#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class Character;
class IOStream;
class LoadTable;

// A character's level, experience and unspent points, with the thresholds,
// per-level points, increments and maximum level of its level record.
class ExperienceLevelControl : public EquationInterface<float>
{
public:
    ExperienceLevelControl() = default;
    ~ExperienceLevelControl() override = default;
    ExperienceLevelControl(const ExperienceLevelControl&) = delete;
    ExperienceLevelControl& operator=(const ExperienceLevelControl&) = delete;

    void SetOwner(Character* character) { owner = character; }
    // The level record named by "levelFileName", then the level of the game
    // difficulty's element of "charLevel" (1 when absent) plus the
    // character's gap fixer, then the experience and points.
    void Load(const LoadTable& table);

    // "playerLevel": the level the thresholds are asked for.
    bool GetDesignerVariable(const char* name, float& value) override;

    unsigned GetLevel() const { return level; }
    void SetLevel(unsigned value) { level = value; }
    // One level up without experience, for characters without a level formula.
    void IncrementLevel() { ++level; }
    unsigned GetExperience() const { return experience; }
    void SetExperience(unsigned value) { experience = value; }
    // Adds the experience and raises the level as often as the thresholds
    // allow (every threshold is 0 without a formula); true when a level was
    // gained. At the maximum level the experience is put back to the
    // threshold of the level reached.
    bool ReceiveExperience(unsigned amount);
    // Takes experience away, never below the threshold of the current level,
    // so that no level is lost; the experience actually taken.
    unsigned LoseExperience(unsigned amount);
    // The table of levels and their thresholds, as log lines.
    std::vector<std::string> GetExperienceLevelTable() const;
    // Writes that table to the log.
    void DumpExperienceLevels() const;
    // The experience the next level needs (the formula at the smaller of
    // level and maximum level, rounded); 0 without a formula.
    unsigned GetNextLevelExperience() const;
    // The experience at which the current level began (the formula at the
    // smaller of level - 1 and maximum level); 0 when that is 0.
    unsigned GetLastLevelExperience() const;
    bool HasLevelEquation() const { return equation != nullptr; }
    unsigned GetMaxLevel() const { return maxLevel; }

    unsigned GetModifierPoints() const { return modifierPoints; }
    unsigned GetSkillPoints() const { return skillPoints; }
    // Both stop at the unsigned maximum rather than wrap.
    void AddModifierPoints(unsigned points);
    void AddSkillPoints(unsigned points);
    // Signed changes; the result stays between 0 and the unsigned maximum.
    void AddToModifierPoints(int delta);
    void AddToSkillPoints(int delta);

    // What one spent point adds, from the level record.
    int GetStrengthIncrement() const { return strengthIncrement; }
    int GetDexterityIncrement() const { return dexterityIncrement; }
    int GetIntelligenceIncrement() const { return intelligenceIncrement; }
    int GetLifeIncrement() const { return lifeIncrement; }
    int GetManaIncrement() const { return manaIncrement; }
    // The points each level up grants.
    int GetModifierPointsPerLevel() const { return modifierPointsPerLevel; }
    int GetSkillPointsPerLevel() const { return skillPointsPerLevel; }

    // The experience block of the character file: level, experience and the
    // unspent points, each kept as it is when its key is missing.
    void StreamProperties(IOStream* stream);

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    unsigned Threshold(unsigned atLevel) const;

    Character* owner = nullptr;
    unsigned level = 1;
    unsigned experience = 0;
    unsigned modifierPoints = 0;
    unsigned skillPoints = 0;
    int strengthIncrement = 1;
    int dexterityIncrement = 1;
    int intelligenceIncrement = 1;
    int lifeIncrement = 1;
    int manaIncrement = 1;
    int modifierPointsPerLevel = 0;
    int skillPointsPerLevel = 0;
    int initialSkillPoints = 0;
    unsigned maxLevel = 0;
    std::unique_ptr<DesignerEquation_Algebra> equation;
    // The level the formula is evaluated at; the formula asks for it by name.
    mutable float equationLevel = 0.0f;
};

} // namespace GAME
