#pragma once

#include "Engine/Math/Vec3.h"
#include "Engine/World/PhysicsObject.h"

namespace GAME {

class Entity;

// The single-body physics object of an entity. It starts without a body in
// the simulation and with zero state.
class PhysicsRigidBody : public PhysicsObject
{
public:
    explicit PhysicsRigidBody(Entity* entity);
    ~PhysicsRigidBody() override;

    void SetLinearVelocity(const Vec3& velocity) override;
    Vec3 GetLinearVelocity() override;

    Entity* GetEntity() const { return entity; }

private:
    Entity* entity;
    Vec3 linearVelocity;
};

} // namespace GAME
