#pragma once

namespace GAME {

class CombatAttributeAccumulator;
class ParametersCombat;

// What a hit asks of the skills of the character it lands on; the character's skill manager
// implements it, so that combat needs nothing of the skills above it.
class CombatSkillHooks
{
public:
    // The skills hear of the attack that is landing (stances and on-hit buffs react).
    virtual void UnderAttack(const ParametersCombat& parameters) = 0;
    // What the skills add to the retaliation the attacker meets.
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& out) const = 0;

protected:
    ~CombatSkillHooks() = default;
};

} // namespace GAME
