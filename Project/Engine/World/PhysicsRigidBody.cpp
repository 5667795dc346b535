/*
 * Keeps one velocity per body, stored by the setter and handed back unchanged; nothing here
 * integrates it.
 */
#include "Engine/World/PhysicsRigidBody.h"

namespace GAME {

PhysicsRigidBody::PhysicsRigidBody(Entity* entity_) : entity(entity_) {}

PhysicsRigidBody::~PhysicsRigidBody() = default;

void PhysicsRigidBody::SetLinearVelocity(const Vec3& velocity)
{
    linearVelocity = velocity;
}

Vec3 PhysicsRigidBody::GetLinearVelocity()
{
    return linearVelocity;
}

} // namespace GAME
