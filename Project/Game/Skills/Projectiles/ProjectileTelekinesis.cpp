/*
 * Runs a level object that a skill can pull in, throw or drop. ProjectileCome, ProjectileGo and
 * ProjectileFall each set a state, which UpdateSelf and CollisionCallback then act on. In flight,
 * UpdateSelf passes newly met targets to the skill; a collision explodes the object or, after a
 * fall, may return it to idle. An exploded object is hidden first and deleted by a later update.
 * At rest it keeps an obstacle in the path finder, which is taken out whenever it is used or
 * moves.
 */
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"

#include <algorithm>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Rand15.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/World/PathFinder.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileTelekinesis, ProjectileBase)

ProjectileTelekinesis::ProjectileTelekinesis() = default;

ProjectileTelekinesis::~ProjectileTelekinesis()
{
    RemovePathObstacle();
    // The sound made in Load belongs to this object; the manager can be gone by now, so it is
    // checked first.
    if (initialImpactSound != nullptr)
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
            objects->DestroyObjectEx(initialImpactSound, "ProjectileTelekinesis", __LINE__);
}

void ProjectileTelekinesis::Load(const LoadTable& table)
{
    ProjectileBase::Load(table);
    initialImpactSound = table.CreateObjectFromProperty<SoundPak>("initialImpactSound");
    explodeOnFirstImpact = table.GetBool("explodeOnFirstImpact", false);
    explosionEffect = table.GetValue("explosionEffect", kDefaultExplosion);
    // It lies in the level as an ordinary physical object.
    SetGravityEnabled(true);
}

bool ProjectileTelekinesis::PreLoad(int elapsedMs, bool force)
{
    if (!ProjectileBase::PreLoad(elapsedMs, force))
        return false;
    if (initialImpactSound != nullptr)
        initialImpactSound->PreLoad(ResourcePriority::Normal);
    return true;
}

void ProjectileTelekinesis::InitialUpdate()
{
    // Calls Actor directly, so any initial update of ProjectileBase is passed over.
    Actor::InitialUpdate();
}

WorldCoords ProjectileTelekinesis::GetFlightCoords() const
{
    WorldCoords coords = GetCoords();
    // The centre of mass is local to the object and must be turned by its rotation before it
    // shifts the position. Target searches thus centre on the body and not on the model's origin.
    coords.Translate(coords.TransformVector(GetCenterOfMass()));
    return coords;
}

bool ProjectileTelekinesis::CanCollide(const Entity* other) const
{
    return ProjectileBase::CanCollide(other) || DynamicCast<ProjectileTelekinesis>(other) != nullptr;
}

// ---- Being used ----

void ProjectileTelekinesis::StartMoving()
{
    // Starts the path here, so the way from an earlier resting place is not counted as flown.
    previousPosition = GetFlightCoords().GetOrigin();
    flightFx.StartFx();
    StartLaunchAnimation();
    RemovePathObstacle();
}

void ProjectileTelekinesis::ProjectileCome(unsigned id)
{
    StartMoving();
    callerId = id;
    state = StateComing;
    // Lets the first impact sound play again for this use.
    initialImpactPlayed = false;
}

void ProjectileTelekinesis::ProjectileGo()
{
    WorldVec3 aim = info.targetPosition;
    // A target still in the world is aimed at where it is now, at its hit point; otherwise the
    // recorded position serves.
    if (const Character* target = FindObject<Character>(info.targetId); target != nullptr && target->IsInWorld())
        aim = target->GetAttachedCoords(hitPointName).GetOrigin();
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsTypeRigidBody);
    const WorldVec3 position = GetCoords().GetOrigin();
    // An aim equal to the position gives no direction to look in, so the object keeps its facing.
    if ((aim - position).LengthSquared() > 0.0f)
        Place(WorldCoords::LookAt(position, aim, Vec3(0.0f, 1.0f, 0.0f)));
    // Velocity follows the facing, so this has to come after Place.
    SetVelocity(GetCoords().GetZAxis() * velocity);
    if (PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr; physics != nullptr)
        physics->SetEntityAngularVelocity(this, GetCoords().GetXAxis() * 8.0f);
    StartMoving();
    state = StateThrown;
    // Thrown, it counts everybody as a foe.
    info.team = Team(1, 0);
    Update(0);
}

void ProjectileTelekinesis::ProjectileFall()
{
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(this, info.launchCoords, true);
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsTypeRigidBody);
    SetVelocity(Vec3());
    if (PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr; physics != nullptr)
    {
        // Maps the draw onto -1 to 1: 0 gives -1 and 32767 gives 1.
        const auto draw = [] { return -1.0f + static_cast<float>(Rand15()) / 32767.0f * 2.0f; };
        // Three statements fix the order of the draws; as arguments of one call their order would
        // be left to the compiler.
        const float x = draw();
        const float y = draw();
        const float z = draw();
        physics->SetEntityAngularVelocity(this, Vec3(x, y, z));
    }
    StartMoving();
    state = StateFalling;
    info.team = Team(3, 0);
    Update(0);
}

void ProjectileTelekinesis::Release()
{
    if (!IsInUse())
        return;
    // Gravity and rigid body physics stay on, so the object drops from where it was held.
    // UpdateSelf sets the obstacle once the simulation ends.
    state = StateIdle;
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsTypeRigidBody);
}

void ProjectileTelekinesis::ProjectileStop(bool /*unused*/)
{
    SetGravityEnabled(true);
    // Unlike Release, this switches physics off, so the object stays where it is.
    SetPhysicsType(PhysicsTypeNone);
    SetVelocity(Vec3());
    flightFx.StopFx();
    state = StateIdle;
    callerId = 0;
    // Forgets who was struck, so the next use can hit the same characters again.
    hitList.clear();
}

void ProjectileTelekinesis::Explode(bool withSound)
{
    SetVisibility(false);
    SetVelocity(Vec3());
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsTypeNone);
    const WorldVec3 position = GetCoords().GetOrigin();
    CreateEffect(explosionEffect, position);
    if (withSound)
        PlayExplodingHitSound(GetFlightCoords().GetOrigin());
    // Deletion is left to UpdateSelf, so a collision callback does not delete the object it is
    // running on.
    state = StateExploded;
}

// ---- Updates ----

void ProjectileTelekinesis::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    if (deleted)
        return;
    if (state == StateExploded)
    {
        state = StateFinished;
        RemovePathObstacle();
        DeleteProjectile();
        return;
    }
    if (state == StateThrown || state == StateFalling)
    {
        const WorldCoords flight = GetFlightCoords();
        std::vector<uint32_t> found;
        if (gGameEngine != nullptr)
        {
            if (state == StateThrown)
                gGameEngine->GetAllTargetsInRadius(info.team, flight.GetOrigin(), GetExtents(), found, info.casterId,
                                                   false);
            else
                gGameEngine->GetTargetsInRadius(info.team, flight.GetOrigin(), GetExtents(), found, 0, false, false);
        }
        std::vector<uint32_t> fresh;
        // Overlapping targets turn up again on every update, and hitList lets each be struck once
        // per use. With 7 in the list and 7 and 9 found, just 9 is passed on.
        for (uint32_t id : found)
            if (std::find(hitList.begin(), hitList.end(), id) == hitList.end())
            {
                hitList.push_back(id);
                fresh.push_back(id);
            }
        if (!fresh.empty())
        {
            if (Skill* skill = FindObject<Skill>(info.skillId); skill != nullptr)
                skill->TargetInformation(info, flight, fresh);
            PlayHitSound(flight.GetOrigin());
        }
        return;
    }
    // Idle: an obstacle once it has come to rest, none while it moves again.
    const bool simulating = IsSimulationEnabled() && GetPhysicsType() != PhysicsTypeNone;
    // The obstacle is made when the object is at rest in the world and has none. It is removed on
    // the update where simulation starts, which is why the last value is kept in wasSimulating.
    if (state == StateIdle)
    {
        if (!simulating && obstacles.empty() && IsInWorld())
            CreatePathObstacle();
        else if (simulating && !wasSimulating)
            RemovePathObstacle();
    }
    else
        RemovePathObstacle();
    wasSimulating = simulating;
}

void ProjectileTelekinesis::PlayInitialImpact()
{
    if (initialImpactPlayed || initialImpactSound == nullptr)
        return;
    initialImpactPlayed = true;
    initialImpactSound->Play3D(GetCoords().GetOrigin(), false, false);
}

void ProjectileTelekinesis::CollisionCallback(const CollisionData& data)
{
    if (data.surface == PhysicsSurface::Water || deleted)
        return;
    // Comes before the state checks, so an idle object that is knocked about sounds once too.
    PlayInitialImpact();
    if (state == StateThrown)
        Explode(true);
    else if (state == StateFalling)
    {
        if (explodeOnFirstImpact)
            Explode(true);
        else
        {
            // Ends the use but leaves velocity and physics alone, so the object can roll on until
            // it settles.
            flightFx.StopFx();
            state = StateIdle;
            callerId = 0;
            hitList.clear();
            CreateEffect(impactFxName, GetCoords().GetOrigin());
        }
    }
}

// ---- Path obstacle ----

void ProjectileTelekinesis::CreatePathObstacle()
{
    // Clearing first keeps it to one obstacle, and a repeated call replaces the box at the old
    // place.
    RemovePathObstacle();
    Region* region = GetCoords().GetRegion();
    // Without a path finder nothing finds paths, and none is started for an obstacle.
    if (region == nullptr || !PathFinder::HasInstantiated())
        return;
    // The box is aligned to the region's axes, so the obstacle needs an origin but no rotation.
    const ABBox& bounds = GetRegionBoundingBox(false);
    auto obstacle = std::make_unique<DynamicObstacle>();
    obstacle->Create(region, OBBox(bounds.halfExtents, Coords::FromOrigin(bounds.centre)));
    obstacle->Attach();
    obstacles.push_back(std::move(obstacle));
}

void ProjectileTelekinesis::RemovePathObstacle()
{
    // Each handle takes its obstacle out of the path finder as it goes.
    obstacles.clear();
}

void ProjectileTelekinesis::OnAddToLevel(Level* level)
{
    ProjectileBase::OnAddToLevel(level);
    if (IsIdle())
        CreatePathObstacle();
}

void ProjectileTelekinesis::OnMoveInLevel(Level* level)
{
    ProjectileBase::OnMoveInLevel(level);
    // While simulated it would need a new obstacle at every step, so UpdateSelf makes one after it
    // has settled.
    if (IsIdle() && !IsSimulationEnabled())
        CreatePathObstacle();
}

void ProjectileTelekinesis::OnRemoveFromLevel(Level* level)
{
    // Taken out before the base class detaches the object from its level.
    RemovePathObstacle();
    ProjectileBase::OnRemoveFromLevel(level);
}

} // namespace GAME
