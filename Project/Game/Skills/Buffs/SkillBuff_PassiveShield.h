#pragma once

#include "Game/Skills/Buffs/SkillBuff_Passive.h"

namespace GAME {

// A shield with a pool: whatever it absorbs is taken from the pool, and an
// empty pool ends the buff at the next update.
class SkillBuff_PassiveShield : public SkillBuff_Passive
{
    GAME_DECLARE_CLASS(SkillBuff_PassiveShield)

public:
    SkillBuff_PassiveShield() { kindLabel = "^bSkill Buff Passive Shield"; }

    float ModifyDamage(float damage, CombatAttributeType type) override;
    float GetShieldPool() const { return shieldPool; }

protected:
    void InitializeBuff() override;

private:
    float shieldPool = 0.0f;
};

} // namespace GAME
