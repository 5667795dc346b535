#include "Game/Skills/Buffs/SkillBuff_PassiveShield.h"

#include <algorithm>

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_PassiveShield, SkillBuff_Passive)

void SkillBuff_PassiveShield::InitializeBuff()
{
    SkillBuff_Passive::InitializeBuff();
    shieldPool = damageAbsorption;
}

float SkillBuff_PassiveShield::ModifyDamage(float damage, CombatAttributeType type)
{
    if (!GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    // The pool caps what is absorbed: a shield never takes more than it has left.
    const float result = AbsorbDamage(damage, damageAbsorptionPercent, std::max(0.0f, std::min(damageAbsorption, shieldPool)));
    shieldPool -= damage - result;
    if (shieldPool <= 0.0f) {
        // A total of 1 with nothing remaining: the next update asks for removal.
        timeToLive = 0;
        totalTimeToLive = 1;
    }
    return result;
}

} // namespace GAME
