/*
 * Fires a spell's projectiles without a weapon. ActivateNow works out the launch coordinates and
 * hands them to the base class's ranged attack; CreateProjectile makes one projectile per call
 * from the id and seed it is given.
 */
#include "Game/Skills/Launchers/Skill_AttackProjectile.h"

#include "Game/Characters/Character.h"
#include "Game/Skills/Launchers/LaunchPoint.h"
#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectile, SkillActivatedSpell)

Skill_AttackProjectile::Skill_AttackProjectile()
{
    kindLabel = "^bProjectile Attack";
    primary = true;
    secondary = true;
}

void Skill_AttackProjectile::CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                                              const WorldVec3& point, unsigned /*weaponId*/, unsigned projectileId,
                                              unsigned seed)
{
    // Played for each projectile before the launch is tried, so a failed launch is still heard.
    PlayHitSound(origin.GetOrigin());
    const std::string& record = GetProjectileName();
    if (LaunchProjectile(character, record, origin, targetId, point, 0, projectileId, seed, 0.0f) == nullptr)
        LauncherLogFailedProjectile(record, *this);
}

void Skill_AttackProjectile::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                         const WorldVec3& targetPosition)
{
    // Without skill services the hit does nothing, not even a sound.
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    ExecuteRangedAttack(character, LauncherLaunchCoords(*this, character, event), targetId, targetPosition, 0);
}

} // namespace GAME
