/*
 * Strikes for a weapon pool: ActivateNow attacks with the weapon of the hit event, and
 * TargetResult applies the damage and then reports the foes to the parent pool.
 */
#include "Game/Skills/Attacks/Skill_WPAttack_BasicAttack.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Skills/SkillActivatedWeaponPool.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WPAttack_BasicAttack, Skill_WPAttack)

void Skill_WPAttack_BasicAttack::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                             const WorldVec3& targetPosition)
{
    StrikeWithHitEventWeapon(*this, character, event, targetId, targetPosition);
}

void Skill_WPAttack_BasicAttack::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                              const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                              bool useWeapon)
{
    if (useWeapon)
        ApplyMeleeDamage(character, targets, origin, seed, weaponId);
    else
        ApplyRangedDamage(character, targets, origin, seed, weaponId);
    // A parent that is not a pool is skipped, the damage being done already. An empty list is
    // reported too; the charging pools ignore it.
    if (auto* pool = DynamicCast<SkillActivatedWeaponPool>(GetParentSkill()); pool != nullptr)
        pool->WPAttackCallback(character, targets);
}

} // namespace GAME
