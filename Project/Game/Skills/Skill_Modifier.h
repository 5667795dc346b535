#pragma once

#include <string>
#include <vector>

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill learned on top of another one, which it changes: its attributes
// join those of the skill it modifies. One modifier record may serve several
// skills of a tree.
class Skill_Modifier : public Skill
{
    GAME_DECLARE_CLASS(Skill_Modifier)

public:
    Skill_Modifier() { kindLabel = "^bSkill Modifier"; }

    // Each adds, while the modifier is enabled, its profile's share at its
    // level and then its own modifiers'.
    virtual void CollectModifierCharAttributes(CharAttributeAccumulator& out, bool main, bool penalty);
    virtual void CollectModifierSkillAttributes(SkillAttributeAccumulator& out);
    virtual void CollectModifierOffensiveDamageAttributes(CombatAttributeAccumulator& out);
    virtual void CollectModifierOffensiveModifierAttributes(CombatAttributeAccumulator& out);
    virtual void CollectModifierRetaliationAttributes(CombatAttributeAccumulator& out);
    virtual void CollectModifierDefenseAttributes(CombatAttributeAccumulator& out);
    virtual void CollectModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out);
    virtual void CollectModifierRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out);
};

} // namespace GAME
