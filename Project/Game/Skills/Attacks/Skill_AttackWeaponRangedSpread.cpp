/*
 * Fires one projectile per shot of the profile. The first goes at the resolved target or, without
 * one, at the given point; the later ones scatter around the aim that the first leaves behind,
 * within the drift bounds read in Load.
 */
#include "Game/Skills/Attacks/Skill_AttackWeaponRangedSpread.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWeaponRangedSpread, Skill_AttackWeapon)

void Skill_AttackWeaponRangedSpread::Load(const LoadTable& table)
{
    Skill_AttackWeapon::Load(table);
    driftMin = table.GetFloat("driftMin", 0.5f);
    driftMax = table.GetFloat("driftMax", 2.0f);
}

bool Skill_AttackWeaponRangedSpread::ExecuteRangedAttack(Character& character, const WorldCoords& origin,
                                                         uint32_t targetId, const WorldVec3& targetPosition,
                                                         uint32_t weaponId)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return false;
    RandomUniform& random = gGameEngine->GetRandomGen();
    const WorldCoords coords = character.GetCoords();
    const Vec3 forward = coords.GetZAxis();
    const Vec3 sideways = coords.GetXAxis();
    // A point closer than twice the launch offset would be shot past (or
    // behind the hand): such shots go that far straight ahead instead.
    const float nearest = 2.0f * (coords.GetOrigin() - origin.GetOrigin()).Length();
    const unsigned shots = GetSkillProfile()->GetNumberOfProjectiles();
    // Shared base of the spread: it moves to the target if the first shot resolves one. The
    // correction for near points changes only point, so each later shot repeats it from the same
    // aim.
    WorldVec3 aim = targetPosition;
    // A profile with no projectiles sends nothing, yet the attack still returns true.
    for (unsigned shot = 0; shot < shots; ++shot) {
        WorldVec3 point = aim;
        const Character* target = shot == 0 ? ResolveValidateTarget(targetId) : nullptr;
        if (target != nullptr) {
            point = target->GetCoords().GetOrigin();
            aim = point;
        } else {
            if ((point - coords.GetOrigin()).Length() < nearest) {
                // With the launch origin 1.5 from the character, nearest is 3: a point 2 away is
                // replaced by one 3 ahead and 1 up, while a point 4 away stays.
                point = coords.GetOrigin();
                point.TranslateInRegion(forward * nearest + Vec3(0.0f, 1.0f, 0.0f));
            }
            if (shot > 0) {
                // With the default bounds, e = 1.2 and f = 0.8 put the second shot 1.2 to the side
                // and 0.8 farther forward.
                const float e = random.FGenerate(driftMin, driftMax);
                const float f = random.FGenerate(driftMin, driftMax);
                // The second shot drifts to the right, the third to the left, and so on.
                point.TranslateInRegion(sideways * (shot % 2 == 1 ? e : -e));
                // Between 0 and 0.5 downwards, so the drift does not raise a shot.
                const float drop = random.FGenerate(-0.5f, 0.0f);
                point.TranslateInRegion(forward * f + Vec3(0.0f, drop, 0.0f));
            }
        }
        if (shot > 0)
            ClearHitIteration();
        // Only the first shot carries the target id; the others send 0 and have just their point.
        services->SendCreateProjectile(this, origin, shot == 0 ? targetId : 0, point, gGameEngine->GetRandomSeed(),
                                       weaponId);
    }
    return true;
}

} // namespace GAME
