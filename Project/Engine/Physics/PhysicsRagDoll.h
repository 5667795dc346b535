#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Physics/RagDollDescription.h"

struct dxJointGroup;

namespace GAME {

class Actor;
class SkeletalPose;
struct CollisionPair;

// One body of a rag doll.
struct RagDollBody
{
    RigidBodyDescription description;
    dxBody* body = nullptr;
    // The body fell faster than the rest test allows and no longer counts.
    bool maxFallReached = false;
};

// An actor made into bodies joined by joints, built from its mesh's
// descriptions and its current pose, simulated in the coordinates of its
// region; every step writes the bodies back into the actor's pose. It leaves
// the simulation once it has rested, after 1000 steps, or when its actor is
// no longer visible.
class PhysicsRagDoll : public PhysicsObject
{
public:
    static constexpr float kRestLinearThreshold = 2.0f;
    static constexpr float kRestAngularThreshold = 16.0f;
    static constexpr float kMaxFallSpeed = 30.0f;
    static constexpr uint32_t kMaxRestSteps = 15;
    static constexpr uint32_t kMaxSimulatedSteps = 1000;
    static constexpr int kFirstContacts = 2;
    static constexpr float kMaxContactDepth = 0.25f;
    // Length of the axis lines debug drawing gives each body.
    static constexpr float kAxisLength = 0.2f;
    static constexpr int kImpactInterval = 250;

    explicit PhysicsRagDoll(Actor* actor);
    ~PhysicsRagDoll() override;

    void Init(const WorldVec3& reference) override;
    void UpdateGameObjectFromSimulation() override;
    void UpdateSimulationFromGameObject(const WorldVec3& reference) override;
    bool IsEnabled() const override;
    // Does nothing: a rag doll is pushed as a whole.
    void AddForce(const Vec3& force, const WorldVec3& point) override;
    void AddForce(const Vec3& force) override;
    void SetLinearVelocity(const Vec3& velocity) override;
    void SetAngularVelocity(const Vec3& velocity) override;
    // The velocity of the first body ending at the bone; zero when none does.
    Vec3 GetLinearVelocity(const Name& bone) override;
    // Always zero.
    Vec3 GetLinearVelocity() override;
    void SetGravityMode(bool enabled) override;
    void FindCollisions() override;
    void DebugRender() const override;
    // True once every body fell too fast (also without bodies).
    virtual bool WasMaxFallVelocityReached() const;
    // Called at the end of Init; the game gives the bodies their first velocities.
    virtual void SetInitialState();
    // Called once, when the rag doll first touches the world.
    virtual void OnFirstCollision();

    std::vector<RagDollBody>& GetRigidBodies() { return bodies; }
    const std::vector<RagDollBody>& GetRigidBodies() const { return bodies; }
    int GetNumJoints() const { return jointCount; }
    void SetLinearVelocity(int index, const Vec3& velocity);
    Vec3 GetRigidBodyPosition(int index) const;

    // A body between two bone placements: the parent's rotation (its y axis
    // negated when left-handed) at the midpoint of the two origins.
    static Coords GetRigidBodyCoords(const Coords& parent, const Coords& child);
    static JointType ToJointType(const std::string& text);
    static const char* ToText(JointType type);
    static JointAxis ToJointAxis(const std::string& text);
    static const char* ToText(JointAxis axis);
    static bool ShouldSimulate(const std::string& /*boneName*/) { return true; }
    static JointType GetJointType(const std::string& /*boneName*/) { return JointTypeUniversal; }

protected:
    void Collision(const CollisionPair& pair);
    Actor* GetActor() const { return actor; }

private:
    void PlaceFromPose(const SkeletalPose& pose);
    void CreateJoints();
    bool IsAtRest();
    void FillPose(SkeletalPose& pose) const;
    // The reference's position in the actor's region.
    Vec3 ReferenceInRegion() const;

    Actor* actor;
    uint32_t atRestSteps = 0;
    std::vector<RagDollBody> bodies;
    dxJointGroup* joints = nullptr;
    int jointCount = 0;
    bool posed = false;
    uint32_t simulatedSteps = 0;
    bool colliding = false;
    bool groundImpact = false;
    bool waterImpact = false;
};

} // namespace GAME
