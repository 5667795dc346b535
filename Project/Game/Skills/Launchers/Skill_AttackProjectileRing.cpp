/*
 * Launches a set of projectiles at once from around the caster, each facing its own yaw.
 * ActivateNow works out one place and reserves one object id per projectile, then sends both lists
 * through the skill services. SkillSpawnObject takes such lists, pays the cost and creates the
 * projectiles under the given ids. The fan shares all of this and differs in its label, skill type
 * and target check.
 */
#include "Game/Skills/Launchers/Skill_AttackProjectileRing.h"

#include "Engine/Math/Coords.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Attributes/Skill/SkillAttribute.h"
#include "Game/Skills/Launchers/LaunchPoint.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileRing, SkillActivatedSpell)
GAME_REGISTER_CLASS(Skill_AttackProjectileFan, Skill_AttackProjectileRing)

Skill_AttackProjectileRing::Skill_AttackProjectileRing()
{
    kindLabel = "^bProjectile Ring Attack";
    primary = false;
    secondary = true;
    skillType = Skill_TypeBuffSelf;
}

// The ring's constructor has already run here, so its primary and secondary flags stay in force
// and only the label and type are replaced.
Skill_AttackProjectileFan::Skill_AttackProjectileFan()
{
    kindLabel = "^bProjectile Fan Attack";
    skillType = Skill_TypeNormal;
}

// Divides by the count, not by count - 1, so the right edge is left open. Four projectiles over
// 360 degrees get -180, -90, 0 and 90; a fifth step would land on 180, the same direction as the
// first. The count must not be 0, which ActivateNow ensures.
float Skill_AttackProjectileRing::LaunchYaw(int index, int count, float degrees)
{
    return -degrees / 2.0f + static_cast<float>(index) * degrees / static_cast<float>(count);
}

// Accepts any request and clears the target id for the calling code, so a ring can be cast with
// nobody under the cursor.
bool Skill_AttackProjectileRing::GetValidTarget(const Character& /*character*/, uint32_t& targetId,
                                                const WorldVec3& /*position*/, bool /*ownPosition*/,
                                                float /*radius*/)
{
    targetId = 0;
    return true;
}

// Accepts any request as well, but leaves the target id as it came.
bool Skill_AttackProjectileFan::GetValidTarget(const Character& /*character*/, uint32_t& /*targetId*/,
                                               const WorldVec3& /*position*/, bool /*ownPosition*/,
                                               float /*radius*/)
{
    return true;
}

void Skill_AttackProjectileRing::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                             const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    if (services == nullptr || objects == nullptr || gGameEngine == nullptr)
        return;
    const WorldCoords casterCoords = character.GetCoords();
    WorldCoords centre = casterCoords;
    // Only the launch places are raised by one unit; casterCoords is sent unraised as the origin.
    centre.Translate(Vec3(0.0f, 1.0f, 0.0f));
    const SkillProfile_Modifiers& shape = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel());
    const int count = shape.projectileLaunchNumber > 0 ? shape.projectileLaunchNumber : 1;
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i) {
        const float yaw = LaunchYaw(i, count, shape.projectileLaunchRotation);
        places.push_back(centre * Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), DegreesToRadians(yaw)));
        // The ids are drawn once here and travel with the places, so index i means the same
        // projectile in both lists.
        ids.push_back(objects->CreateObjectID());
    }
    services->SendSpawnObject(this, casterCoords, 0, places, ids, gGameEngine->GetRandomSeed());
}

void Skill_AttackProjectileRing::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                                                  const std::vector<WorldCoords>& places,
                                                  const std::vector<uint32_t>& ids, unsigned seed)
{
    // Charged once for the whole set, however many projectiles it holds; an empty set costs
    // nothing and is silent.
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(origin.GetOrigin());
    }
    const std::string& record = GetProjectileName();
    ObjectManager* objects = ObjectManager::Get();
    bool first = true;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const WorldCoords& launch = i < places.size() ? places[i] : origin;
        ProjectileBase* projectile = objects != nullptr && !record.empty()
                                         ? objects->CreateObjectFromFile<ProjectileBase>(record, ids[i])
                                         : nullptr;
        if (projectile == nullptr) {
            LauncherLogFailedProjectile(record, *this);
            continue;
        }
        ProjectileInfo info;
        info.skillId = GetObjectId();
        info.casterId = character.GetObjectId();
        info.targetId = targetId;
        // The target position is the projectile's own launch point, so the info names no distant
        // spot to aim at.
        info.targetPosition = launch.GetOrigin();
        info.team = character.GetTeam();
        info.launchCoords = launch;
        SkillProfile_Modifiers shape;
        GetSkillModifierData(shape);
        info.piercingChance = shape.projectilePiercing;
        info.speedModifier = GetTotalSkillAttribute(SkillAttributeType_ProjectileSpeedModifier);
        projectile->LoadInfo(info, seed);
        AddProjectileModifier(projectile);
        if (first)
            projectile->PlaySwipeSound(character.GetCoords().GetOrigin());
        // Reached only by a projectile that was created, so a failed one does not use up the
        // single swipe sound.
        first = false;
        projectile->ProjectileGo();
    }
}

} // namespace GAME
