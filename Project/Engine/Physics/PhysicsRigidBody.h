#pragma once

#include <cstdint>

#include "Engine/Math/Vec3.h"
#include "Engine/Physics/PhysicsObject.h"

namespace GAME {

class Entity;
struct CollisionContact;
struct CollisionPair;

// The single-body physics object of an entity: a box-shaped body of the
// simulation built from the entity's collision box. It copies the entity's
// placement in before each step and the result back after it, makes contact
// joints from the world's contacts, and switches itself off once it has rested
// for a while, lived long enough or fallen too fast.
class PhysicsRigidBody : public PhysicsObject
{
public:
    static constexpr float kDensity = 100.0f;
    static constexpr float kRestLinearThreshold = 0.8f;
    static constexpr float kRestAngularThreshold = 5.0f;
    static constexpr uint32_t kMaxRestFrames = 15;
    static constexpr uint32_t kMaxUpdates = 2000;
    static constexpr int kMaxContacts = 100;
    static constexpr float kMergeDistanceSquared = 0.001f;
    static constexpr float kMergeNormalDot = 0.99f;
    static constexpr float kMaxJointDepth = 0.25f;
    static constexpr int kDisturbanceInterval = 250;

    explicit PhysicsRigidBody(Entity* entity);
    ~PhysicsRigidBody() override;

    void Init(const WorldVec3& reference) override;
    void UpdateGameObjectFromSimulation() override;
    void UpdateSimulationFromGameObject(const WorldVec3& reference) override;
    bool IsEnabled() const override;
    void AddForce(const Vec3& force, const WorldVec3& point) override;
    void AddForce(const Vec3& force) override;
    void SetLinearVelocity(const Vec3& velocity) override;
    void SetAngularVelocity(const Vec3& velocity) override;
    // A rigid body has no parts: always zero.
    Vec3 GetLinearVelocity(const Name& part) override;
    Vec3 GetLinearVelocity() override;
    void SetMaxFallVelocity(float velocity) override;
    float GetMaxFallVelocity() const { return maxFallVelocity; }
    void SetGravityMode(bool enabled) override;
    void FindCollisions() override;
    void DebugRender() const override;

    // Up to kMaxContacts contacts made into fewer: water contacts are left
    // out, and a contact within the merge distance of a group's first contact
    // and facing its way joins it (the deepest depth, the average position).
    // Returns the number written to `merged`.
    static int MergeContacts(const CollisionContact* contacts, int count, CollisionContact* merged);

    Entity* GetEntity() const { return entity; }
    // Null until Init has created it (and when there is no simulation world).
    dxBody* GetBody() const { return body; }
    uint32_t GetRestFrames() const { return restFrames; }
    uint32_t GetUpdates() const { return updates; }

private:
    void Collision(const CollisionPair& pair);

    dxBody* body = nullptr;
    Entity* entity;
    uint32_t restFrames = 0;
    uint32_t updates = 0;
    float maxFallVelocity = 0.0f;
    // Velocities given before the body exists, handed to it by Init.
    Vec3 linearVelocity;
    Vec3 angularVelocity;
};

} // namespace GAME
