/*
 * Flies a projectile in a straight line from launch to rest. ProjectileGo places, aims and starts
 * it; UpdateSelf then sweeps for targets and ends the flight on a hit that does not pierce or at
 * full range, while a collision ends it from outside. Each of these goes through ProjectileStop,
 * and UpdateSelf deletes the projectile once the linger time has run out.
 */
#include "Game/Skills/Projectiles/ProjectileArrowLike.h"

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileArrowLike, ProjectileBase)

void ProjectileArrowLike::ProjectileGo()
{
    ProjectileBase::ProjectileGo();
    // Added before aiming, since Place turns only a projectile that is in the world.
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(this, info.launchCoords, true);
    bool hasTarget = false;
    const WorldVec3 aim = GetStraightAim(hasTarget);
    // Ring, fan and fragment shots aim at their own spot: they keep their facing.
    if (!hasTarget && (aim - GetCoords().GetOrigin()).LengthSquared() < kMinimumAimDistance * kMinimumAimDistance)
        MoveStraightLine();
    else
        MoveStraightLine(aim);
    flightFx.StartFx();
    StartLaunchAnimation();
    flightState = StateFlying;
    Update(0);
}

void ProjectileArrowLike::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    if (deleted)
        return;
    if (flightState == StateFlying)
    {
        bool pierce = false;
        if (StrikePathTargets(pierce) && !pierce)
        {
            ProjectileStop(0);
            return;
        }
        const float travelled = (GetCoords().GetOrigin() - info.launchCoords.GetOrigin()).LengthSquared();
        if (travelled >= distance * distance)
            ProjectileStop(0);
        return;
    }
    if (flightState == StateStopped)
    {
        lingerCountdown -= elapsedMs;
        if (lingerCountdown <= 0)
        {
            flightFx.StopFx();
            flightState = StateFinished;
            DeleteProjectile();
        }
    }
}

void ProjectileArrowLike::ProjectileStop(int lingerMs)
{
    SetVelocity(Vec3());
    lingerCountdown = lingerMs;
    flightState = StateStopped;
    flightFx.StopFx();
}

void ProjectileArrowLike::CollisionCallback(const CollisionData& data)
{
    if (data.surface == PhysicsSurface::Water)
        return;
    ProjectileBase::CollisionCallback(data);
    if (flightState == StateFlying)
    {
        // A target on the last stretch is still found.
        Update(0);
        if (deleted)
            return;
    }
    if (flightState == StateFinished)
        return;
    // Runs even if the sweep above has already stopped it with linger 0, so the miss time wins.
    ProjectileStop(static_cast<int>(GetMissTime()));
    // It sticks into what it hit.
    WorldCoords coords = GetCoords();
    coords.Translate(coords.GetZAxis() * 0.5f);
    Place(coords);
}

} // namespace GAME
