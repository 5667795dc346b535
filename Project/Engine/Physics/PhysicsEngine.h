#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Timer.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

struct dxWorld;
struct dxJointGroup;

namespace GAME {

class Entity;
class PhysicsObject;
struct CollisionContact;

// Rigid-body physics of the world's entities: one simulation world stepped at
// a fixed step on game time, relative to a reference point near the player.
// Entities of a simulated physics type join through AddEntityToSimulation;
// every step copies their placement in, lets their objects make contacts,
// steps the world and copies the result back.
class PhysicsEngine
{
public:
    PhysicsEngine();
    virtual ~PhysicsEngine();

    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // Creates the world and the contact group, gravity (0, -9.81, 0); true.
    bool Initialize();
    // The listed entities lose their physics objects, then the contact group
    // and the world are destroyed; safe to repeat.
    void Shutdown();
    bool IsInitialized() const { return world != nullptr; }

    void SetConstants(float stepSize, float erp, float cfm, int iterations);
    void EnableDebugging(bool enable) { debugging = enable; }
    void EnableStats(bool enable) { stats = enable; }
    bool IsDebugging() const { return debugging; }

    dxWorld* GetWorld() const { return world; }
    dxJointGroup* GetContactGroup() const { return contactGroup; }

    // Lets an entity in the world take part: one of a simulated physics type
    // gets its physics object and joins at the next update. False, with no
    // effect, for an entity not in the world or before the first update; true
    // otherwise (also when it already takes part or its type is not simulated).
    bool AddEntityToSimulation(Entity* entity);
    // A simulated entity loses its physics object; its id goes at the next step.
    void RemoveEntityFromSimulation(Entity* entity);
    // Every listed entity loses its physics object; the list empties.
    void RemoveAllEntities();
    void SetEntityLinearVelocity(Entity* entity, const Vec3& velocity);
    // These three act only on the simulated physics types.
    void SetEntityAngularVelocity(Entity* entity, const Vec3& velocity);
    void AddForceToEntity(Entity* entity, const Vec3& force);
    void AddForceToEntity(Entity* entity, const Vec3& force, const WorldVec3& point);
    void SetEntityMaxFallVelocity(Entity* entity, float velocity);
    // Zero for an entity without a physics object.
    Vec3 GetEntityLinearVelocity(Entity* entity);

    // One frame of simulation relative to `reference`: whole steps of
    // stepSize covering the game time since the last update, at most
    // maxSteps + 1 of them.
    void Update(const WorldVec3& reference);
    // One step of the given size and iteration count.
    void RunSimulation(float stepSize, int iterations);
    // Debug arrows for the contacts after the first, while debugging.
    void RenderContacts(const CollisionContact* contacts, int count) const;

    // The reference of the last update; no region before the first.
    const WorldVec3& GetReference() const { return reference; }
    // The ids of the entities taking part now, in the order they joined.
    std::vector<uint32_t> GetSimulatedEntities() const;

private:
    // The entity of a listed id when it still exists and is simulated.
    static Entity* FindSimulated(uint32_t id);
    void Step(float size, int stepIterations);
    void RemoveNonSimulatedEntities();

    bool debugging = false;
    bool stats = false;
    float stepSize = 0.02f;
    float erp = 0.2f;
    float cfm = 0.00001f;
    int iterations = 8;
    int maxSteps = 5;
    WorldVec3 reference;
    dxWorld* world = nullptr;
    dxJointGroup* contactGroup = nullptr;
    GameTimer timer;
    std::vector<uint32_t> active;
    std::vector<uint32_t> pending;
    // Guards both lists and the whole update.
    mutable CriticalSection lock;
};

} // namespace GAME
