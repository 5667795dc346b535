/*
 * Runs the entities' rigid-body simulation on one ODE world. Entities get their physics object as
 * they are added, but wait in a pending list until Update merges them into the active list that
 * each step walks. Update cuts the elapsed time into fixed steps, and Step copies placements in,
 * gathers contacts, advances the world, copies results back and drops the entities that no longer
 * take part. Both lists hold object ids, which are looked up again at each use, so an entity may
 * disappear between uses. Initialize must come before stepping, and the first Update must supply a
 * region before an entity can join.
 */
#include "Engine/Physics/PhysicsEngine.h"

#include <algorithm>
#include <mutex>

#include <ode/ode.h>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Collision.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// Only these two types are given a physics object by AddEntityToSimulation.
bool IsSimulatedType(PhysicsType type)
{
    return type == PhysicsTypeRigidBody || type == PhysicsTypeRagDoll;
}

// The simulation library is set up once for all its users: the engine may be
// created again within one process, and more than one physics engine may live
// at a time.
std::mutex gLibraryLock;
// Read and changed only under gLibraryLock.
int gLibraryUsers = 0;

void AcquireLibrary()
{
    std::lock_guard<std::mutex> guard(gLibraryLock);
    // The count is tested before it rises: the first user (0 to 1) sets the library up, a second
    // (1 to 2) only adds itself.
    if (gLibraryUsers++ == 0)
        dInitODE2(0);
}

void ReleaseLibrary()
{
    std::lock_guard<std::mutex> guard(gLibraryLock);
    // The test for more than zero keeps an unmatched release from taking the count negative, which
    // would stop a later first user from setting the library up.
    if (gLibraryUsers > 0 && --gLibraryUsers == 0)
        dCloseODE();
}

// Asks whether the manager exists before getting it; callers treat null as if no entity were
// found.
ObjectManager* FindObjectManager()
{
    return Singleton<ObjectManager>::HasInstantiated() ? Singleton<ObjectManager>::Get() : nullptr;
}

} // namespace

PhysicsEngine::PhysicsEngine()
{
    TraceEngineCall("PhysicsEngine::PhysicsEngine");
}

PhysicsEngine::~PhysicsEngine()
{
    TraceEngineCall("PhysicsEngine::~PhysicsEngine");
    Shutdown();
}

bool PhysicsEngine::Initialize()
{
    TraceEngineCall("PhysicsEngine::Initialize");
    // A repeated call keeps the existing world and takes no second share of the library; it only
    // switches the debug flags off again.
    if (world == nullptr)
    {
        AcquireLibrary();
        world = dWorldCreate();
        contactGroup = dJointGroupCreate(0);
        dWorldSetGravity(world, 0.0, -9.81, 0.0);
    }
    debugging = false;
    stats = false;
    return true;
}

void PhysicsEngine::Shutdown()
{
    // The world takes its bodies with it: the objects holding them go first.
    {
        CriticalSectionLock guard(lock);
        ObjectManager* objects = FindObjectManager();
        // Pending entities are included because AddEntityToSimulation has already created their
        // physics objects, although no step has seen them yet.
        for (const std::vector<uint32_t>* list : {&active, &pending})
        {
            for (uint32_t id : *list)
            {
                Entity* entity = objects != nullptr ? objects->GetObject<Entity>(id) : nullptr;
                if (entity == nullptr)
                    continue;
                entity->DestroyPhysicsObject();
                entity->CleanupPhysicsObjects();
            }
        }
        active.clear();
        pending.clear();
    }
    if (contactGroup != nullptr)
    {
        dJointGroupDestroy(contactGroup);
        contactGroup = nullptr;
    }
    // The library is released only together with a world, which pairs each release with the
    // acquire in Initialize. A second Shutdown therefore cannot take away the share of another
    // engine.
    if (world != nullptr)
    {
        dWorldDestroy(world);
        world = nullptr;
        ReleaseLibrary();
    }
}

// Only stores the values: the next Update hands erp and cfm to the world and steps with the new
// size and iteration count. RunSimulation brings its own size and count but uses the erp and cfm
// the world already has.
void PhysicsEngine::SetConstants(float newStepSize, float newErp, float newCfm, int newIterations)
{
    stepSize = newStepSize;
    erp = newErp;
    cfm = newCfm;
    iterations = newIterations;
}

// Step and Update use GetPhysicsObject() of the result without a null test, so they depend on
// IsSimulationEnabled being true only while the entity has a physics object.
Entity* PhysicsEngine::FindSimulated(uint32_t id)
{
    ObjectManager* objects = FindObjectManager();
    Entity* entity = objects != nullptr ? objects->GetObject<Entity>(id) : nullptr;
    return entity != nullptr && entity->IsSimulationEnabled() ? entity : nullptr;
}

bool PhysicsEngine::AddEntityToSimulation(Entity* entity)
{
    if (entity == nullptr)
        return false;
    CriticalSectionLock guard(lock);
    if (!entity->IsInWorld())
    {
        LogLine(LogPriorityError, "Entity %s added to simulation but not in the world.", entity->GetObjectName());
        return false;
    }
    // The reference has no region until the first Update, and the new object is initialised
    // relative to it below.
    if (reference.GetRegion() == nullptr)
    {
        LogLine(LogPriorityError, "Attempting to add entity %s to physics system before initialization.",
                entity->GetObjectName());
        return false;
    }
    if (!entity->IsSimulationEnabled() && IsSimulatedType(entity->GetPhysicsType()))
    {
        entity->CreatePhysicsObject();
        if (PhysicsObject* object = entity->GetPhysicsObject())
            object->Init(reference);
        // Goes to pending rather than active, so that joining cannot invalidate a loop that is
        // walking active. The physics object already exists, which lets callers set velocities or
        // forces on it before the entity's first step.
        pending.push_back(entity->GetObjectId());
    }
    return true;
}

// The id stays in active for now; RemoveNonSimulatedEntities drops it at the end of the next step
// because the entity has no physics object. Erasing it here could break a loop over the list.
void PhysicsEngine::RemoveEntityFromSimulation(Entity* entity)
{
    if (entity == nullptr)
        return;
    CriticalSectionLock guard(lock);
    if (entity->IsSimulationEnabled())
        entity->DestroyPhysicsObject();
}

void PhysicsEngine::RemoveAllEntities()
{
    CriticalSectionLock guard(lock);
    for (uint32_t id : active)
    {
        if (Entity* entity = FindSimulated(id))
            entity->DestroyPhysicsObject();
    }
    // Empties the list at once, unlike a single removal, so this must not be called from inside a
    // loop over active.
    active.clear();
}

// Setting a velocity also brings the entity into the simulation. The result of the add is not
// needed: if it was refused, or the type is not simulated, there may be no physics object and the
// null test ends the call.
void PhysicsEngine::SetEntityLinearVelocity(Entity* entity, const Vec3& velocity)
{
    if (entity == nullptr)
        return;
    AddEntityToSimulation(entity);
    if (PhysicsObject* object = entity->GetPhysicsObject())
        object->SetLinearVelocity(velocity);
}

void PhysicsEngine::SetEntityAngularVelocity(Entity* entity, const Vec3& velocity)
{
    // The type is tested before the add, so an entity of another type is left alone even if it has
    // a physics object.
    if (entity == nullptr || !IsSimulatedType(entity->GetPhysicsType()))
        return;
    AddEntityToSimulation(entity);
    if (PhysicsObject* object = entity->GetPhysicsObject())
        object->SetAngularVelocity(velocity);
}

void PhysicsEngine::AddForceToEntity(Entity* entity, const Vec3& force)
{
    if (entity == nullptr || !IsSimulatedType(entity->GetPhysicsType()))
        return;
    AddEntityToSimulation(entity);
    if (PhysicsObject* object = entity->GetPhysicsObject())
        object->AddForce(force);
}

// The point is a world position with its own region, whereas the simulation works relative to the
// reference, so it is passed on unconverted for the physics object to handle.
void PhysicsEngine::AddForceToEntity(Entity* entity, const Vec3& force, const WorldVec3& point)
{
    if (entity == nullptr || !IsSimulatedType(entity->GetPhysicsType()))
        return;
    AddEntityToSimulation(entity);
    if (PhysicsObject* object = entity->GetPhysicsObject())
        object->AddForce(force, point);
}

// Does not add the entity to the simulation: without a physics object the limit is dropped, not
// remembered for later.
void PhysicsEngine::SetEntityMaxFallVelocity(Entity* entity, float velocity)
{
    if (entity == nullptr)
        return;
    if (PhysicsObject* object = entity->GetPhysicsObject())
        object->SetMaxFallVelocity(velocity);
}

Vec3 PhysicsEngine::GetEntityLinearVelocity(Entity* entity)
{
    PhysicsObject* object = entity != nullptr ? entity->GetPhysicsObject() : nullptr;
    return object != nullptr ? object->GetLinearVelocity() : Vec3();
}

void PhysicsEngine::Update(const WorldVec3& newReference)
{
    TraceEngineCall("PhysicsEngine::Update");
    CriticalSectionLock guard(lock);
    reference = newReference;

    // An entity that left and came back within one frame is listed once.
    for (uint32_t id : pending)
    {
        if (std::find(active.begin(), active.end(), id) == active.end())
            active.push_back(id);
    }
    pending.clear();

    // Gravity is read from the entity once per Update, so a change made during the steps shows at
    // the next Update.
    for (uint32_t id : active)
    {
        if (Entity* entity = FindSimulated(id))
            entity->GetPhysicsObject()->SetGravityMode(entity->GetGravityEnabled());
    }
    if (world != nullptr)
    {
        dWorldSetERP(world, erp);
        dWorldSetCFM(world, cfm);
    }

    // Whole steps; every subtraction is rounded to single precision, so 20 ms
    // (a float a little above the float step) makes two steps.
    timer.Update();
    // Milliseconds to seconds. With a step of 0.02, 50 ms gives 0.05, 0.03 and then 0.01: two
    // steps in the loop and one after it.
    float remaining = static_cast<float>(timer.GetElapsedTime()) * 0.001f;
    int steps = 0;
    // The limit keeps a long frame from costing ever more steps. With maxSteps at 5, one second of
    // elapsed time runs five steps here and one below, and the rest of the time is dropped.
    while (remaining > stepSize && steps < maxSteps)
    {
        Step(stepSize, iterations);
        remaining = static_cast<float>(remaining - stepSize);
        ++steps;
    }
    // What is left still gets a full step, not a shortened one, and the excess is not carried into
    // the next frame. No elapsed time means no step.
    if (remaining > 0.0f)
        Step(stepSize, iterations);

    if (gEngine != nullptr && (debugging || stats))
    {
        if (debugging)
        {
            ObjectManager* objects = FindObjectManager();
            for (uint32_t id : active)
            {
                Entity* entity = objects != nullptr ? objects->GetObject<Entity>(id) : nullptr;
                if (entity == nullptr)
                    continue;
                // Stays zero in the printed line when the entity has no physics object.
                Vec3 velocity;
                if (PhysicsObject* object = entity->GetPhysicsObject())
                {
                    object->DebugRender();
                    velocity = object->GetLinearVelocity();
                }
                const Vec3 position = entity->GetCoords().GetOrigin().GetRegionPosition();
                gEngine->AddStatisticText("%s (%0.2f %0.2f %0.2f) <%0.3f %0.3f %0.3f>", entity->GetObjectName(),
                                          position.x, position.y, position.z, velocity.x, velocity.y, velocity.z);
            }
        }
        if (stats)
            gEngine->AddStatisticText("%d entities in physics simulation", static_cast<int>(active.size()));
    }
}

// Steps the active list against the reference of the last Update; entities still pending are not
// merged here and take no part.
void PhysicsEngine::RunSimulation(float size, int stepIterations)
{
    CriticalSectionLock guard(lock);
    Step(size, stepIterations);
}

// The caller must hold the lock. The passes are separate loops so that each object has its current
// placement before the first one looks for contacts, and all contacts exist before the world
// moves.
void PhysicsEngine::Step(float size, int stepIterations)
{
    for (uint32_t id : active)
    {
        if (Entity* entity = FindSimulated(id))
            entity->GetPhysicsObject()->UpdateSimulationFromGameObject(reference);
    }
    for (uint32_t id : active)
    {
        if (Entity* entity = FindSimulated(id))
            entity->GetPhysicsObject()->FindCollisions();
    }
    if (world != nullptr)
    {
        // The iterative stepper of the library, with our iteration count.
        dWorldSetQuickStepNumIterations(world, stepIterations);
        dWorldQuickStep(world, size);
    }
    // Contacts hold for one step only. Left in the group, their joints would still act in the next
    // step beside the newly found ones.
    if (contactGroup != nullptr)
        dJointGroupEmpty(contactGroup);

    for (uint32_t id : active)
    {
        Entity* entity = FindSimulated(id);
        if (entity == nullptr)
            continue;
        entity->GetPhysicsObject()->UpdateGameObjectFromSimulation();
        // The object may have moved or dropped the entity: look it up again.
        entity = FindSimulated(id);
        if (entity == nullptr)
            continue;
        Region* region = entity->GetRegion();
        if (region != nullptr && region->IsLevelLoaded())
        {
            // The simulation may have moved the entity, so the level is told of it, provided its
            // region is already loaded.
            if (Level* level = region->GetLevel(false))
                level->MoveEntity(entity);
        }
        // Catches entities that missed the whole previous frame: one last updated in frame 10 is
        // left alone in frame 11 (11 < 11 fails) and updated here in frame 12 (11 < 12).
        if (gEngine != nullptr && entity->GetLastFrameUpdated() + 1 < gEngine->GetFrameCount())
            entity->Update(gEngine->GetUpdateTime());
    }
    // Runs after the loops because it erases from the list they walk.
    RemoveNonSimulatedEntities();
}

void PhysicsEngine::RemoveNonSimulatedEntities()
{
    ObjectManager* objects = FindObjectManager();
    // The test has side effects, which works because std::remove_if applies it exactly once to
    // each element.
    auto leaves = [objects](uint32_t id) {
        Entity* entity = objects != nullptr ? objects->GetObject<Entity>(id) : nullptr;
        if (entity == nullptr)
            return true;
        bool gone = false;
        // An entity without a region has no place to be simulated in, so it loses its object
        // whether or not that is still enabled.
        if (entity->GetRegion() == nullptr)
        {
            entity->DestroyPhysicsObject();
            gone = true;
        }
        else if (PhysicsObject* object = entity->GetPhysicsObject())
        {
            if (!object->IsEnabled())
            {
                // The object is told while it still exists; the next line destroys it.
                object->OnDisabled();
                entity->DestroyPhysicsObject();
                gone = true;
            }
        }
        else
        {
            // The usual end of RemoveEntityFromSimulation: the object went earlier and only the id
            // is left to drop.
            gone = true;
        }
        // Reached by staying and leaving entities alike, and after any DestroyPhysicsObject above,
        // the same order as in Shutdown.
        entity->CleanupPhysicsObjects();
        return gone;
    };
    // remove_if keeps the order of the remaining ids, so the list stays in the order of joining.
    active.erase(std::remove_if(active.begin(), active.end(), leaves), active.end());
}

void PhysicsEngine::RenderContacts(const CollisionContact* contacts, int count) const
{
    Region* region = reference.GetRegion();
    if (!debugging || contacts == nullptr || region == nullptr || !DebugRenderManager::HasInstantiated())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    // Contacts are relative to the reference: put back at its place in its
    // region. The first contact is not drawn.
    const Vec3 origin = reference.GetRegionPosition();
    for (int i = 1; i < count; ++i)
    {
        const Vec3 point = origin + contacts[i].point;
        // The arrow is as long as the contact normal and does not show the depth.
        debug->RenderArrow(region, point, point + contacts[i].normal, Color(1.0f, 0.5f, 0.5f, 1.0f));
    }
}

std::vector<uint32_t> PhysicsEngine::GetSimulatedEntities() const
{
    CriticalSectionLock guard(lock);
    std::vector<uint32_t> ids;
    // Active comes before pending to give the order of joining. An id can be in both lists when an
    // entity left and returned before the next Update, hence the search for duplicates below.
    for (const std::vector<uint32_t>* list : {&active, &pending})
    {
        for (uint32_t id : *list)
        {
            if (FindSimulated(id) != nullptr && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    return ids;
}

} // namespace GAME
