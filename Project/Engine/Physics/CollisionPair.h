#pragma once

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Entity;

// What an entity's collision callback receives about one touch.
struct CollisionData
{
    // The entity touched; null for level, terrain or water.
    Entity* other = nullptr;
    PhysicsSurface surface = PhysicsSurface::None;
    // A rigid body reports the contact position, a rag doll the contact normal.
    Vec3 contact;
    // A rigid body always sets it; a rag doll sets it for its first impact of
    // a kind (ground or water).
    bool first = false;
};

// One run of contacts of a body with the same entity and surface, turned into
// callbacks once the step's contacts are made.
struct CollisionPair
{
    // The simulated entity.
    Entity* entity = nullptr;
    Entity* other = nullptr;
    PhysicsSurface surface = PhysicsSurface::None;
    // As in CollisionData.
    Vec3 contact;
    bool first = false;
};

} // namespace GAME
