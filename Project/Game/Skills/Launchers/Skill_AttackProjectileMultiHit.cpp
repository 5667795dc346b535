/*
 * Fires projectiles at points on a circle about the target, moving on by one point with each
 * activation. Load prepares the circle as a list of offsets; ActivateNow adds the next offset to
 * the target position and hands the result to ExecuteRangedAttack. CreateProjectile serves the
 * launch itself, logging a projectile that could not be made.
 */
#include "Game/Skills/Launchers/Skill_AttackProjectileMultiHit.h"

#include "Engine/Math/Coords.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Launchers/LaunchPoint.h"
#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileMultiHit, SkillActivatedSpell)

Skill_AttackProjectileMultiHit::Skill_AttackProjectileMultiHit()
{
    kindLabel = "^bProjectile Attack Multi Hit";
    primary = true;
    secondary = true;
}

void Skill_AttackProjectileMultiHit::Load(const LoadTable& table)
{
    SkillActivated::Load(table);
    offsetRadius = table.GetFloat("offset", 3.0f);
    numHits = table.GetInt("numHits", 8);
    offsets.clear();
    // A reload may bring a shorter list, so the index must start over with it.
    nextOffset = 0;
    // With 8 hits the step is 45 degrees, so i = 2 turns the forward vector by 90. A count of 0 or
    // less never enters the loop, which also keeps the division away from zero.
    for (int i = 0; i < numHits; ++i) {
        const float degrees = 360.0f / static_cast<float>(numHits) * static_cast<float>(i);
        const Coords turn = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), DegreesToRadians(degrees));
        offsets.push_back(turn.TransformVector(Vec3(0.0f, 0.0f, 1.0f)) * offsetRadius);
    }
}

void Skill_AttackProjectileMultiHit::CreateProjectile(Character& character, const WorldCoords& origin,
                                                      unsigned targetId, const WorldVec3& point,
                                                      unsigned /*weaponId*/, unsigned projectileId, unsigned seed)
{
    PlayHitSound(origin.GetOrigin());
    const std::string& record = GetProjectileName();
    if (LaunchProjectile(character, record, origin, targetId, point, 0, projectileId, seed, 0.0f) == nullptr)
        LauncherLogFailedProjectile(record, *this);
}

void Skill_AttackProjectileMultiHit::ActivateNow(Character& character, const Name& event, uint32_t /*targetId*/,
                                                 const WorldVec3& targetPosition)
{
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    const WorldCoords launch = LauncherLaunchCoords(*this, character, event);
    WorldVec3 aim = targetPosition;
    if (!offsets.empty()) {
        aim.TranslateInRegion(offsets[static_cast<std::size_t>(nextOffset)]);
        // Wraps at the end: with 8 points, index 7 is followed by 0.
        nextOffset = (nextOffset + 1) % static_cast<int>(offsets.size());
    }
    ExecuteRangedAttack(character, launch, 0, aim, 0);
}

} // namespace GAME
