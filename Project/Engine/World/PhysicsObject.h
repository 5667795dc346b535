#pragma once

#include "Engine/Math/Vec3.h"

namespace GAME {

// The base of every simulated body. An entity that takes part in the physics
// simulation owns one, made by Entity::CreatePhysicsObject.
class PhysicsObject
{
public:
    PhysicsObject() = default;
    virtual ~PhysicsObject();

    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    virtual void SetLinearVelocity(const Vec3& velocity) = 0;
    // The velocity of the whole object.
    virtual Vec3 GetLinearVelocity() = 0;
};

} // namespace GAME
