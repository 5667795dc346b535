#pragma once

#include "Game/Skills/SkillBuff.h"

namespace GAME {

// A harmful buff: once a second it attacks its host on behalf of its
// caster. It lends its host none of its offensive attributes.
class SkillBuff_Debuf : public SkillBuff
{
    GAME_DECLARE_CLASS(SkillBuff_Debuf)

public:
    SkillBuff_Debuf();

    void Update(Character& host, int ms) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& /*out*/) override {}
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& /*out*/) override {}
    void DispelDeBuff(Character& host) override;

    static constexpr int kTickPeriodMs = 1000;

private:
    int tickCountdown = 0;
};

} // namespace GAME
