/*
 * Tracks which entities take part in physics by object id, so an entity destroyed elsewhere fails
 * its lookup instead of leaving a dangling pointer. Adding creates the entity's physics object and
 * lists its id; removing undoes both. Update stores the reference, which must carry a region
 * before an entity can be added, and then prunes the list. The list is read and changed under one
 * lock.
 */
#include "Engine/World/PhysicsEngine.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/World/Entity.h"
#include "Engine/Core/ObjectManager.h"
#include "Engine/World/PhysicsObject.h"

namespace GAME {

namespace {

bool IsSimulatedType(PhysicsType type)
{
    return type == PhysicsTypeRigidBody || type == PhysicsTypeRagDoll;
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
    initialized = true;
    return true;
}

void PhysicsEngine::Shutdown()
{
    initialized = false;
}

void PhysicsEngine::Update(const WorldVec3& newReference)
{
    TraceEngineCall("PhysicsEngine::Update");
    // Held across the pruning too, since RemoveNonSimulatedEntities takes no lock itself.
    CriticalSectionLock guard(lock);
    reference = newReference;
    RemoveNonSimulatedEntities();
}

bool PhysicsEngine::AddEntityToSimulation(Entity* entity)
{
    if (entity == nullptr)
        return false;
    CriticalSectionLock guard(lock);
    if (!entity->IsInWorld())
    {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Entity %s added to simulation but not in the world.",
                         entity->GetObjectName());
        return false;
    }
    // The reference gets its region from Update, so calling Initialize alone does not let entities
    // in.
    if (reference.GetRegion() == nullptr)
    {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Attempting to add entity %s to physics system before initialization.",
                         entity->GetObjectName());
        return false;
    }
    if (!entity->IsSimulationEnabled() && IsSimulatedType(entity->GetPhysicsType()))
    {
        entity->CreatePhysicsObject();
        const uint32_t id = entity->GetObjectId();
        // The id can still be listed if the physics object was lost some other way since the last
        // update, so a second entry is ruled out here.
        if (std::find(simulated.begin(), simulated.end(), id) == simulated.end())
            simulated.push_back(id);
    }
    return true;
}

void PhysicsEngine::RemoveEntityFromSimulation(Entity* entity)
{
    if (entity == nullptr)
        return;
    CriticalSectionLock guard(lock);
    if (!entity->IsSimulationEnabled())
        return;
    entity->DestroyPhysicsObject();
    // No step runs that would drop the id later, so it leaves now.
    simulated.erase(std::remove(simulated.begin(), simulated.end(), entity->GetObjectId()), simulated.end());
}

void PhysicsEngine::SetEntityLinearVelocity(Entity* entity, const Vec3& velocity)
{
    if (entity == nullptr)
        return;
    AddEntityToSimulation(entity);
    if (PhysicsObject* body = entity->GetPhysicsObject())
        body->SetLinearVelocity(velocity);
}

std::vector<uint32_t> PhysicsEngine::GetSimulatedEntities() const
{
    CriticalSectionLock guard(lock);
    // Copied under the lock, so the caller can walk the result while the list changes.
    return simulated;
}

void PhysicsEngine::RemoveNonSimulatedEntities()
{
    ObjectManager* objects =
        Singleton<ObjectManager>::HasInstantiated() ? Singleton<ObjectManager>::Get() : nullptr;
    // True means the id is dropped. Without an object manager no id resolves, so the whole list
    // empties.
    auto leaves = [objects](uint32_t id) {
        Entity* entity = objects != nullptr ? objects->GetObject<Entity>(id) : nullptr;
        if (entity == nullptr)
            return true;
        bool gone = !entity->IsSimulationEnabled();
        if (!gone && entity->GetRegion() == nullptr)
        {
            entity->DestroyPhysicsObject();
            gone = true;
        }
        // Runs for entities that stay as well as for those about to be dropped.
        entity->CleanupPhysicsObjects();
        return gone;
    };
    simulated.erase(std::remove_if(simulated.begin(), simulated.end(), leaves), simulated.end());
}

} // namespace GAME
