#pragma once

#include "Engine/World/WorldVec3.h"

namespace GAME {

// Rigid-body physics of the world's entities, stepped once a frame relative
// to a reference point near the player. This is the engine object's view of
// it: set-up, the frame step and shut-down. No entity takes part yet, so a
// step only records its reference.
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

private:
    WorldVec3 reference;
    bool initialized = false;
};

} // namespace GAME
