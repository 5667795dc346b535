/*
 * Flies a projectile straight from its launch point, striking what it meets and dropping a ground
 * effect at intervals. A hit that does not pierce, the end of its range or a collision leads to
 * ProjectileStop, and a later update deletes it.
 */
#include "Game/Skills/Projectiles/ProjectileFireballLike.h"

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileFireballLike, ProjectileBase)

void ProjectileFireballLike::Load(const LoadTable& table)
{
    ProjectileBase::Load(table);
    groundFxName = table.GetValue("inflightGroundFxPakName", "");
    // The table holds seconds and the countdown runs in milliseconds: 0.5 becomes 500.
    groundFxDropTime = static_cast<int>(table.GetFloat("inflightGroundFxDropTime", 0.0f) * 1000.0f);
}

void ProjectileFireballLike::ProjectileGo()
{
    ProjectileBase::ProjectileGo();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(this, info.launchCoords, true);
    bool hasTarget = false;
    const WorldVec3 aim = GetStraightAim(hasTarget);
    // Without a target, an aim point this close gives no dependable direction, so no aim is passed
    // on.
    if (!hasTarget && (aim - GetCoords().GetOrigin()).LengthSquared() < kMinimumAimDistance * kMinimumAimDistance)
        MoveStraightLine();
    else
        MoveStraightLine(aim);
    flightFx.StartFx();
    StartLaunchAnimation();
    flightState = StateFlying;
    // dropCountdown is still 0 in this first update, so a ground effect can drop at launch; the
    // full interval starts below.
    Update(0);
    if (!groundFxName.empty())
        dropCountdown = groundFxDropTime;
}

void ProjectileFireballLike::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    if (deleted)
        return;
    if (flightState == StateStopped)
    {
        flightState = StateFinished;
        DeleteProjectile();
        return;
    }
    if (flightState != StateFlying)
        return;
    if (!groundFxName.empty())
    {
        dropCountdown -= frameTime;
        if (dropCountdown < 1)
        {
            // Overshoot is not carried over: 10 left minus a frame of 16 restarts at the full
            // time.
            dropCountdown = groundFxDropTime;
            WorldVec3 ground = GetCoords().GetOrigin();
            ground.PutOnFloor();
            CreateEffect(groundFxName, ground);
        }
    }
    bool pierce = false;
    if (StrikePathTargets(pierce) && !pierce)
    {
        ProjectileStop();
        return;
    }
    if ((GetCoords().GetOrigin() - info.launchCoords.GetOrigin()).LengthSquared() >= distance * distance)
    {
        PlayDestructSound(GetCoords().GetOrigin());
        ProjectileStop();
    }
}

void ProjectileFireballLike::ProjectileStop()
{
    SetVelocity(Vec3());
    flightFx.StopFx();
    flightState = StateStopped;
}

void ProjectileFireballLike::CollisionCallback(const CollisionData& data)
{
    if (data.surface == PhysicsSurface::Water)
        return;
    ProjectileBase::CollisionCallback(data);
    if (flightState == StateFlying)
    {
        // Runs the flight step once more at the point of contact before stopping; it may delete
        // the projectile, hence the check.
        Update(0);
        if (deleted)
            return;
    }
    if (flightState == StateFinished)
        return;
    PlayDestructSound(GetCoords().GetOrigin());
    ProjectileStop();
}

} // namespace GAME
