#pragma once

#include <string>
#include <vector>

#include "Game/Creatures/Monster.h"

namespace GAME {

// A monster that fights for a leader: its strength follows the game engine's
// pet table at its balance level, and it takes its leader's pet bonuses
// whose pet types match its own.
class Pet : public Monster
{
    GAME_DECLARE_CLASS(Pet)

public:
    void Load(const LoadTable& table) override;

    const std::vector<std::string>& GetPetTypeNames() const { return petTypeNames; }

    void ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void ContributeMiscSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeMiscOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeMiscOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    // A pet has no level-gap fixer, unlike a monster.
    unsigned GetCharLevelGapFixer(unsigned /*level*/) const override { return 0; }

private:
    std::vector<std::string> petTypeNames;
};

// A pet whose strength follows no balance table: its record and its
// leader's pet bonuses alone.
class PetNonScaling : public Pet
{
    GAME_DECLARE_CLASS(PetNonScaling)

public:
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator&) const override {}
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator&) const override {}
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator&) const override {}
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator&) const override {}
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator&) const override {}
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator&) const override {}
};

} // namespace GAME
