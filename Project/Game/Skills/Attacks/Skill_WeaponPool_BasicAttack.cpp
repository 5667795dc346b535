/*
 * Sets only the label and default flags; drawing and striking stay with SkillActivatedWeaponPool.
 */
#include "Game/Skills/Attacks/Skill_WeaponPool_BasicAttack.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WeaponPool_BasicAttack, SkillActivatedWeaponPool)

Skill_WeaponPool_BasicAttack::Skill_WeaponPool_BasicAttack()
{
    kindLabel = "^bBasic Weapon Attack";
    primary = true;
    secondary = true;
    defaultWhenOutOfMana = true;
}

} // namespace GAME
