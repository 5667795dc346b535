#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that acts without being used: while it is enabled its profile's
// attributes at its level count for the character.
class Skill_Passive : public Skill
{
    GAME_DECLARE_CLASS(Skill_Passive)

public:
    Skill_Passive()
    {
        kindLabel = "^bPassive Skill";
        SetIgnoreMana(true);
    }

    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
};

} // namespace GAME
