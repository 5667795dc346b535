/*
 * Flies a lobbed projectile whose burst is split from its collision. Contact stops it and marks it
 * landed; the next update to find that state makes the explosion and the fragments, then deletes
 * it. flightState carries this hand-over between the callback and the update.
 */
#include "Game/Skills/Projectiles/ProjectileExploding.h"

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileExploding, ProjectileBase)

void ProjectileExploding::ProjectileGo()
{
    ProjectileBase::ProjectileGo();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(this, info.launchCoords, true);
    MoveTrajectory(GetLobAim(), GetLaunchAngle() * kDegreesToRadians, true);
    flightFx.StartFx();
    StartLaunchAnimation();
    flightState = StateFlying;
    Update(0);
}

void ProjectileExploding::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    if (deleted || flightState != StateLanded)
        return;
    const WorldCoords coords = GetCoords();
    PlayHitSound(coords.GetOrigin());
    // The hit sound plays for any landing, while the explosion's own sound and effect depend on
    // ProcessExplosion returning true.
    if (ProcessExplosion(true, coords))
    {
        PlayExplodingHitSound(coords.GetOrigin());
        CreateEffect(explodingImpactFxName, coords.GetOrigin());
    }
    ProcessFragmentation(0, coords);
    flightState = StateFinished;
    DeleteProjectile();
}

void ProjectileExploding::ProjectileStop()
{
    SetVelocity(Vec3());
    flightFx.StopFx();
    CreateEffect(impactFxName, GetCoords().GetOrigin());
    flightState = StateLanded;
}

void ProjectileExploding::CollisionCallback(const CollisionData& data)
{
    if (data.surface == PhysicsSurface::Water)
        return;
    ProjectileBase::CollisionCallback(data);
    // A second contact before that update finds StateLanded, so the impact effect is not made
    // twice.
    if (flightState == StateFlying)
        ProjectileStop();
}

} // namespace GAME
