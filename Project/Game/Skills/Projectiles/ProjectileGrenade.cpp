/*
 * Lobs a grenade that goes off on characters in its path or where it comes to rest. The first
 * solid contact turns StateFlying into StateBounced, which arms a grenade that is harmless in
 * flight. While armed, UpdateSelf looks for targets along the path; a burst is followed by
 * ProjectileStop, which deletes the grenade.
 */
#include "Game/Skills/Projectiles/ProjectileGrenade.h"

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileGrenade, ProjectileBase)

void ProjectileGrenade::Load(const LoadTable& table)
{
    ProjectileBase::Load(table);
    harmlessInFlight = table.GetBool("harmlessInFlight", false);
}

void ProjectileGrenade::ProjectileGo()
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

void ProjectileGrenade::Burst(uint32_t targetId, const WorldCoords& coords)
{
    // The plain hit sound stands in when the explosion reports false; fragments are scattered
    // either way.
    if (ProcessExplosion(false, coords))
    {
        PlayExplodingHitSound(coords.GetOrigin());
        CreateEffect(explodingImpactFxName, coords.GetOrigin());
    }
    else
        PlayHitSound(coords.GetOrigin());
    ProcessFragmentation(targetId, coords);
}

void ProjectileGrenade::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    if (deleted)
        return;
    const bool armed = (flightState == StateFlying && !harmlessInFlight) || flightState == StateBounced;
    if (!armed)
    {
        // Moves the start of the path along while unarmed, so the first armed check does not reach
        // back over ground already covered.
        previousPosition = GetFlightCoords().GetOrigin();
        return;
    }
    std::vector<uint32_t> targets;
    ProcessPathTargets(true, targets);
    // Every target that still resolves gets its own burst at its own position, not at the
    // grenade's.
    for (uint32_t id : targets)
        if (const Entity* target = DynamicCast<Entity>(ObjectManager::Get()->GetObject(id)); target != nullptr)
            Burst(id, target->GetCoords());
    if (!targets.empty())
    {
        ProjectileStop();
        return;
    }
    // A bounced grenade no longer simulated has come to rest, so it bursts there with 0 for no
    // target.
    if (flightState == StateBounced && !IsSimulationEnabled())
    {
        Burst(0, GetCoords());
        ProjectileStop();
    }
}

void ProjectileGrenade::ProjectileStop()
{
    SetVelocity(Vec3());
    flightFx.StopFx();
    CreateEffect(impactFxName, GetCoords().GetOrigin());
    flightState = StateFinished;
    DeleteProjectile();
}

void ProjectileGrenade::CollisionCallback(const CollisionData& data)
{
    if (data.surface == PhysicsSurface::Water || deleted)
        return;
    // It stays in the simulation and keeps bouncing.
    if (flightState == StateFlying)
    {
        PlayBounceSound(GetCoords().GetOrigin());
        flightState = StateBounced;
    }
}

} // namespace GAME
