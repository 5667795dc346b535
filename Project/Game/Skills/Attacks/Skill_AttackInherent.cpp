/*
 * Strikes without a weapon: ActivateNow runs the base activation and then the melee attack, and
 * TargetResult damages the foes found before passing the same list to the secondary skills.
 */
#include "Game/Skills/Attacks/Skill_AttackInherent.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackInherent, SkillActivated)

Skill_AttackInherent::Skill_AttackInherent()
{
    kindLabel = "^bMelee Attack non weapon";
    primary = true;
    secondary = true;
}

void Skill_AttackInherent::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                       const WorldVec3& targetPosition)
{
    SkillActivated::ActivateNow(character, event, targetId, targetPosition);
    ExecuteMeleeAttack(character, targetId, targetPosition, 0);
}

void Skill_AttackInherent::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                        const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                        bool /*useWeapon*/)
{
    // The weapon id and flag are ignored; the damage depends on the foes, the origin and the seed.
    ApplyMeleeDamageInherent(character, targets, origin, seed);
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
