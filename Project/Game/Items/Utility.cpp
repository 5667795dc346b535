/*
 * Answers small questions of position and distance for items and skills, and joins texts. The
 * aiming path runs from two object ids to the shooter's projectile speed and the target's velocity
 * along its path, then through a quadratic that gives the meeting point. A result without a region
 * is the sign that there is no aim point, so callers must check the region before using the
 * position. The two predicates rank by distance from a stored point.
 */
#include "Game/Items/Utility.h"

#include <cmath>

#include "Engine/Core/UniqueId.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

GAME_REGISTER_CLASS(LightAnchor, Light)

WorldVec3 CalculateInterceptPoint(const WorldVec3& targetPosition, const Vec3& targetVelocity,
                                  const WorldVec3& shooterPosition, float speed, float extraTime)
{
    // This test comes before the one for a target at rest, so a speed of 0 gives no aim point even
    // when the target stands still.
    if (targetPosition.GetRegion() == nullptr || shooterPosition.GetRegion() == nullptr || speed == 0.0f)
        return WorldVec3();
    if (targetVelocity.LengthSquared() == 0.0f)
        return targetPosition;
    // |offset + velocity t| = speed t, a quadratic in the time of meeting.
    const Vec3 offset = targetPosition - shooterPosition;
    const float a = targetVelocity.LengthSquared() - speed * speed;
    // The roots divide by 2a, so speeds that nearly match end here rather than giving a huge or
    // undefined time.
    if (std::fabs(a) < 0.0001f)
        return WorldVec3();
    const float b = 2.0f * offset.Dot(targetVelocity);
    const float c = offset.LengthSquared();
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return WorldVec3();
    float time = 0.0f;
    if (discriminant == 0.0f) {
        time = -b / (2.0f * a);
        // A meeting in the past is none.
        if (time < 0.0f)
            return WorldVec3();
    } else {
        // With an offset of 10 along x, a target velocity of 3 along y and a speed of 5: a is -16,
        // b is 0, c is 100 and the root is 80. That gives first = 2.5 and second = -2.5, so the
        // aim lies 7.5 along y, 12.5 from the shooter, which the shot covers in 2.5 seconds.
        const float root = std::sqrt(discriminant);
        const float first = (-b - root) / (2.0f * a);
        const float second = (root - b) / (2.0f * a);
        if (first < 0.0f && second < 0.0f)
            return WorldVec3();
        // For a target slower than the shot, a is negative and the roots have opposite signs, so
        // one choice remains. A faster target can give two meetings ahead, and the earlier one is
        // taken.
        if (second <= 0.0f)
            time = first;
        else if (first <= 0.0f)
            time = second;
        else
            time = std::fmin(first, second);
        time += extraTime;
    }
    WorldVec3 aim = targetPosition;
    aim.TranslateInRegion(targetVelocity * time);
    return aim;
}

namespace {

// The total speed of the shooter's left-hand weapon's projectile, made and
// destroyed for the question; 0 when it cannot be made.
float UtilityProjectileSpeed(Character& shooter)
{
    // The name comes through GetProjectileName, so an enchantment's projectile decides the speed
    // when it names one.
    ObjectManager* objects = ObjectManager::Get();
    const Weapon* weapon = objects->GetObject<Weapon>(shooter.GetSkillManager().GetLeftHandWeapon());
    if (weapon == nullptr || weapon->GetProjectileName().empty())
        return 0.0f;
    ProjectileBase* projectile = objects->CreateObjectFromFile<ProjectileBase>(weapon->GetProjectileName());
    if (projectile == nullptr)
        return 0.0f;
    const float speed = projectile->GetTotalSpeed();
    objects->DestroyObjectEx(projectile, __FILE__, __LINE__);
    return speed;
}

float UtilityDistanceSquared(const WorldVec3& from, const WorldVec3& to)
{
    return (to - from).LengthSquared();
}

} // namespace

WorldVec3 CalculateProjectileAimPoint(uint32_t shooterId, uint32_t targetId, float speedFactor)
{
    ObjectManager* objects = ObjectManager::Get();
    Character* shooter = objects->GetObject<Character>(shooterId);
    Character* target = objects->GetObject<Character>(targetId);
    if (shooter == nullptr || target == nullptr)
        return WorldVec3();
    const float speed = UtilityProjectileSpeed(*shooter);
    Vec3 velocity(0.0f, 0.0f, 0.0f);
    const WorldVec3 pathTarget = target->GetPathTarget();
    if (pathTarget.GetRegion() != nullptr) {
        Vec3 direction = pathTarget - target->GetPathPosition();
        const float length = direction.Length();
        // A zero or non-finite length leaves the velocity at zero, and the target is then aimed at
        // where it stands. Otherwise the direction is brought to the scaled speed: length 4, speed
        // 6 and factor 0.5 multiply it by 0.75, giving a velocity of length 3.
        if (length > 0.0f && std::isfinite(length))
            velocity = direction * (target->GetSpeed() * speedFactor / length);
    }
    return CalculateInterceptPoint(target->GetPathPosition(), velocity, shooter->GetPathPosition(), speed, 0.0f);
}

bool WorldVec3DistanceCompare::operator()(const WorldVec3& first, const WorldVec3& second) const
{
    // Squared distances sort the same way as distances and need no root. The strict comparison
    // makes equal distances equivalent, which std::sort requires.
    return UtilityDistanceSquared(point, first) < UtilityDistanceSquared(point, second);
}

bool EntityDistanceCompare::operator()(const Entity* first, const Entity* second) const
{
    return UtilityDistanceSquared(point, first->GetCoords().GetOrigin()) <
           UtilityDistanceSquared(point, second->GetCoords().GetOrigin());
}

bool GetInstanceGroupEntityPosition(const UniqueId& id, WorldVec3& out)
{
    // A missing manager, entry, world or region all lead to a null region, and out is then left
    // untouched.
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    const InstanceGroup::EntityData* data = groups != nullptr ? groups->GetEntityData(id) : nullptr;
    World* world = World::GetCurrent();
    Region* region = data != nullptr && world != nullptr ? world->GetRegionById(data->region) : nullptr;
    if (region == nullptr)
        return false;
    out = WorldVec3(region, data->position);
    return true;
}

void ConcatenateWideTexts(const std::vector<std::u16string>& texts, std::u16string& text)
{
    for (const std::u16string& piece : texts)
        text += piece;
}

LightAnchor::LightAnchor()
{
    SetType(static_cast<Light::Type>(0));
    SetColor(Color{0.28f, 0.28f, 1.96f, 1.0f});
    SetRadius(20.0f);
}

} // namespace GAME
