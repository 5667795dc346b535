#pragma once

#include <cstdint>

#include "Game/Skills/Skill_Passive.h"

namespace GAME {

// The root of a skill tree: the skills of a tree hang under their mastery.
// A mastery is never unlearned one level at a time and takes no augments.
class Skill_Mastery : public Skill_Passive
{
    GAME_DECLARE_CLASS(Skill_Mastery)

public:
    Skill_Mastery() { kindLabel = "^bSkill Mastery"; }

    void Load(const LoadTable& table) override;
    bool DecrementSkillLevel() override { return false; }
    void IncrementAugmentedSkillLevel(unsigned /*count*/) override {}
    void DecrementAugmentedSkillLevel(unsigned /*count*/) override {}

    // Which tree: 0 for spirit and for any name it does not know.
    uint32_t GetEnumeration() const { return enumeration; }

private:
    uint32_t enumeration = 0;
};

} // namespace GAME
