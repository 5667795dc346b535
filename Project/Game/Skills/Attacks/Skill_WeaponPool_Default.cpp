/*
 * Builds a weapon pool skill that is switched on at construction and reports itself usable without
 * looking at mana or cooldown.
 */
#include "Game/Skills/Attacks/Skill_WeaponPool_Default.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WeaponPool_Default, SkillActivatedWeaponPool)

Skill_WeaponPool_Default::Skill_WeaponPool_Default()
{
    kindLabel = "^bDefault Weapon Attack";
    primary = true;
    secondary = true;
    defaultWhenOutOfMana = true;
    defaultSkill = true;
    SetEnabledState(true);
}

bool Skill_WeaponPool_Default::SetAvailability(Character& /*character*/, bool /*ignoreMana*/,
                                               bool /*ignoreCooldown*/)
{
    // Stored with the result, so a reason left from earlier cannot contradict it.
    reason = Skill_UseQueryUsable;
    return true;
}

} // namespace GAME
