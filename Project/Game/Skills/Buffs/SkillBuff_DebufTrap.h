#pragma once

#include "Game/Skills/Buffs/SkillBuff_Debuf.h"

namespace GAME {

class CombatAttributeAccumulator;

// Holds its host in place for its time, cut short by the host's resistance.
class SkillBuff_DebufTrap : public SkillBuff_Debuf
{
    GAME_DECLARE_CLASS(SkillBuff_DebufTrap)

public:
    SkillBuff_DebufTrap() { kindLabel = "^bSkill DeBuff Trap"; }

    void Install(Character* host) override;
    void Update(Character& host, int ms) override;

    static constexpr int kHoldPeriodMs = 100;
    static constexpr float kHoldCapSeconds = 0.25f;

protected:
    virtual void ApplyBuffDamage(Character& host, float seconds);
    virtual float GetResistance(CombatAttributeAccumulator& accumulator);

private:
    int holdCountdown = 0;
};

// A trap of ice: the same hold, resisted by freeze resistance.
class SkillBuff_DebufFreeze : public SkillBuff_DebufTrap
{
    GAME_DECLARE_CLASS(SkillBuff_DebufFreeze)

public:
    SkillBuff_DebufFreeze() { kindLabel = "^bSkill DeBuff Freeze"; }

protected:
    void ApplyBuffDamage(Character& host, float seconds) override;
    float GetResistance(CombatAttributeAccumulator& accumulator) override;
};

} // namespace GAME
