#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Entity;

// Rigid-body physics of the world's entities, stepped once a frame relative
// to a reference point near the player. So far it keeps the list of the
// entities taking part and their bodies' velocities; no simulation moves
// them yet, so a step records its reference and sorts out the entities that
// left the simulation.
class PhysicsEngine
{
public:
    PhysicsEngine();
    virtual ~PhysicsEngine();

    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // Creates the simulation; true.
    bool Initialize();
    // Destroys the simulation if there is one; safe to repeat.
    void Shutdown();
    bool IsInitialized() const { return initialized; }

    // One frame of simulation relative to `reference`.
    void Update(const WorldVec3& reference);
    // The reference of the last update; no region before the first.
    const WorldVec3& GetReference() const { return reference; }

    // Lets an entity in the world take part: one of a simulated physics type
    // gets its physics object and joins the list. False, with no effect, for
    // an entity not in the world or before the first update; true otherwise
    // (also when it already takes part or its type is not simulated).
    bool AddEntityToSimulation(Entity* entity);
    // A simulated entity loses its physics object and leaves the list.
    void RemoveEntityFromSimulation(Entity* entity);
    // Adds the entity as AddEntityToSimulation does, then gives its physics
    // object the velocity when it has one.
    void SetEntityLinearVelocity(Entity* entity, const Vec3& velocity);

    // The object ids of the entities taking part, in the order they joined.
    std::vector<uint32_t> GetSimulatedEntities() const;

private:
    // Forgets ids whose entity is gone, is no longer simulated or has left
    // its region (that one also loses its physics object).
    void RemoveNonSimulatedEntities();

    WorldVec3 reference;
    bool initialized = false;
    std::vector<uint32_t> simulated;
    // Guards the list and the whole update.
    mutable CriticalSection lock;
};

} // namespace GAME
