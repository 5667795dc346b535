/*
 * Checks how the physics engine steps its entities, takes them in, drops them, and passes on
 * velocities, forces and gravity. Most tests put a recording object behind an entity, so each
 * engine call of interest becomes a string such as "a in" in one list shared by the whole program.
 * A test joins entities, clears the list, advances the game time, then compares or counts the
 * strings. Plain setters are kept in fields instead and read back directly. The last test uses a
 * plain Entity, so there the moved position is the evidence.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Physics/PhysicsObject.h"
#include "PhysicsFixture.h"
#include "Support/EntityTestPeer.h"

namespace GAME {

namespace {

// What the engine did to the counting objects, in order.
std::vector<std::string> gCalls;

// A physics object that records the engine's calls instead of simulating.
class CountingObject : public PhysicsObject
{
public:
    explicit CountingObject(const std::string& name_) : name(name_) {}
    // Deletion is recorded too, which lets a test tell an object that was merely taken out of use
    // from one that is really gone.
    ~CountingObject() override { gCalls.push_back(name + " deleted"); }

    void Init(const WorldVec3& newReference) override
    {
        // The member is inherited, and the joining test reads it back through GetReference to see
        // which reference the engine passed.
        reference = newReference;
        gCalls.push_back(name + " init");
    }
    void UpdateGameObjectFromSimulation() override { gCalls.push_back(name + " out"); }
    void UpdateSimulationFromGameObject(const WorldVec3&) override { gCalls.push_back(name + " in"); }
    bool IsEnabled() const override { return enabled; }
    // The parameter hides the field, hence this->. Both overloads overwrite rather than add up, so
    // the field holds the last force only, and the position is dropped.
    void AddForce(const Vec3& force, const WorldVec3&) override { this->force = force; }
    void AddForce(const Vec3& force) override { this->force = force; }
    void SetLinearVelocity(const Vec3& velocity) override { linear = velocity; }
    void SetAngularVelocity(const Vec3& velocity) override { angular = velocity; }
    Vec3 GetLinearVelocity(const Name&) override { return Vec3(); }
    Vec3 GetLinearVelocity() override { return linear; }
    void SetMaxFallVelocity(float velocity) override { maxFall = velocity; }
    void SetGravityMode(bool enabled_) override { gravity = enabled_; }
    void FindCollisions() override { gCalls.push_back(name + " contacts"); }
    void OnDisabled() override { gCalls.push_back(name + " disabled"); }
    void DebugRender() const override {}

    std::string name;
    bool enabled = true;
    // Starts false, so a true seen by a test must have come from the engine.
    bool gravity = false;
    float maxFall = 0.0f;
    Vec3 force;
    Vec3 linear;
    Vec3 angular;
};

class CountingEntity : public Entity
{
    GAME_DECLARE_CLASS(CountingEntity)

public:
    void CreatePhysicsObject() override
    {
        // An existing object is kept, so a repeated call neither leaks nor replaces it. The name
        // is copied at this moment, so the entity must be named before it joins or the recorded
        // strings carry the wrong prefix.
        if (GetPhysicsObject() == nullptr)
            SetPhysicsObject(new CountingObject(GetObjectName()));
    }
    // The cast is unchecked and relies on the object having been made by CreatePhysicsObject
    // above. It gives null while the entity has no object.
    CountingObject* Counting() const { return static_cast<CountingObject*>(GetPhysicsObject()); }
};

// The tests create this entity from the string "CountingEntity", so the registered name and that
// string have to match.
GAME_REGISTER_CLASS(CountingEntity, Entity)

int CountOf(const std::string& call)
{
    int count = 0;
    // Compares whole strings, so entity name and call must both match exactly.
    for (const std::string& c : gCalls)
        count += c == call ? 1 : 0;
    return count;
}

} // namespace

class PhysicsEngineTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up because objects deleted in an earlier test's tear-down may
        // have added entries.
        gCalls.clear();
        ASSERT_NO_FATAL_FAILURE(PhysicsFixture::SetUp());
    }

    CountingEntity* Joined(const char* name, PhysicsType type = PhysicsTypeRigidBody)
    {
        CountingEntity* entity = Create<CountingEntity>("CountingEntity");
        entity->SetObjectName(name);
        entity->SetPhysicsType(type);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(physics->AddEntityToSimulation(entity));
        return entity;
    }
};

TEST_F(PhysicsEngineTest, StepsCoverTheGameTimeInWholeSteps)
{
    struct Case
    {
        int milliseconds;
        int steps;
    };
    CountingEntity* entity = Joined("a");
    Advance(0); // joins
    // The cases run in sequence on one entity, so leftovers would show. 1000 ms yields just 6
    // steps, and the following 30 ms yields 2, so the time cut from the long frame is not made up
    // later.
    for (const Case& c : {Case{0, 0}, Case{10, 1}, Case{20, 2}, Case{50, 3}, Case{100, 5}, Case{1000, 6},
                          Case{30, 2}})
    {
        gCalls.clear();
        Advance(c.milliseconds);
        EXPECT_EQ(c.steps, CountOf("a in")) << c.milliseconds << " ms";
        EXPECT_EQ(c.steps, CountOf("a out")) << c.milliseconds << " ms";
    }
    EXPECT_TRUE(IsListed(entity));
}

TEST_F(PhysicsEngineTest, AStepRunsEachPhaseOverEveryEntityInOrder)
{
    Joined("a");
    Joined("b");
    gCalls.clear();
    Advance(20);
    const std::vector<std::string> oneStep = {"a in", "b in", "a contacts", "b contacts", "a out", "b out"};
    std::vector<std::string> twoSteps = oneStep;
    // Copies from the separate oneStep because a vector must not insert a range of itself. The
    // result is the full in, contacts, out round twice, which fails if one entity ran all its
    // phases before the next.
    twoSteps.insert(twoSteps.end(), oneStep.begin(), oneStep.end());
    EXPECT_EQ(twoSteps, gCalls);
}

TEST_F(PhysicsEngineTest, AddingNeedsAnUpdateAWorldPlaceAndASimulatedType)
{
    // Before the first update nothing joins, even an entity in the world.
    PhysicsEngine fresh;
    ASSERT_TRUE(fresh.Initialize());
    CountingEntity* early = DynamicCast<CountingEntity>(ObjectManager::Get()->CreateObjectFromClassName("CountingEntity"));
    early->SetPhysicsType(PhysicsTypeRigidBody);
    ASSERT_TRUE(world.AddEntity(early, WorldCoords(region), true));
    EXPECT_FALSE(fresh.AddEntityToSimulation(early));
    EXPECT_FALSE(early->IsSimulationEnabled());

    CountingEntity* loose = DynamicCast<CountingEntity>(ObjectManager::Get()->CreateObjectFromClassName("CountingEntity"));
    loose->SetPhysicsType(PhysicsTypeRigidBody);
    // This engine has been updated, so the missing place in the world is what makes the call fail.
    EXPECT_FALSE(physics->AddEntityToSimulation(loose));
    EXPECT_FALSE(loose->IsSimulationEnabled());

    // Type 1 is accepted but not simulated.
    CountingEntity* kinematic = Joined("k", PhysicsTypeKinematic);
    EXPECT_FALSE(kinematic->IsSimulationEnabled());

    // Joined: created and initialised with the current reference, listed once.
    CountingEntity* body = Joined("b");
    ASSERT_TRUE(body->IsSimulationEnabled());
    EXPECT_EQ(reference, body->Counting()->GetReference());
    // Joining again succeeds but changes nothing: still one init and one list entry.
    EXPECT_TRUE(physics->AddEntityToSimulation(body));
    EXPECT_EQ(1, CountOf("b init"));
    EXPECT_EQ(std::vector<uint32_t>{body->GetObjectId()}, physics->GetSimulatedEntities());
}

TEST_F(PhysicsEngineTest, VelocitiesAndForcesReachOnlySimulatedTypes)
{
    CountingEntity* body = Joined("b");
    physics->SetEntityLinearVelocity(body, Vec3(1, 2, 3));
    physics->SetEntityAngularVelocity(body, Vec3(4, 5, 6));
    physics->AddForceToEntity(body, Vec3(7, 8, 9));
    physics->SetEntityMaxFallVelocity(body, -20.0f);
    EXPECT_EQ(Vec3(1, 2, 3), physics->GetEntityLinearVelocity(body));
    EXPECT_EQ(Vec3(4, 5, 6), body->Counting()->angular);
    EXPECT_EQ(Vec3(7, 8, 9), body->Counting()->force);
    EXPECT_EQ(-20.0f, body->Counting()->maxFall);

    // A kinematic entity that happens to hold an object: the linear velocity
    // reaches it, the angular velocity and forces do not.
    CountingEntity* kinematic = Joined("k", PhysicsTypeKinematic);
    kinematic->CreatePhysicsObject();
    physics->SetEntityLinearVelocity(kinematic, Vec3(1, 0, 0));
    physics->SetEntityAngularVelocity(kinematic, Vec3(0, 1, 0));
    physics->AddForceToEntity(kinematic, Vec3(0, 0, 1), reference);
    EXPECT_EQ(Vec3(1, 0, 0), kinematic->Counting()->linear);
    EXPECT_EQ(Vec3(), kinematic->Counting()->angular);
    EXPECT_EQ(Vec3(), kinematic->Counting()->force);
    // The object was made by hand for an entity outside the simulation, so the test disposes of it
    // by hand as well.
    kinematic->DestroyPhysicsObject();
    kinematic->CleanupPhysicsObjects();

    Entity plain;
    EXPECT_EQ(Vec3(), physics->GetEntityLinearVelocity(&plain));
}

TEST_F(PhysicsEngineTest, GravityFollowsEachEntitysFlagEveryUpdate)
{
    CountingEntity* falling = Joined("f");
    CountingEntity* floating = Joined("g");
    floating->SetGravityEnabled(false);
    // Zero time runs no step, yet the flag still arrives: gravity is set per update, not per step.
    Advance(0);
    EXPECT_TRUE(falling->Counting()->gravity);
    EXPECT_FALSE(floating->Counting()->gravity);
    floating->SetGravityEnabled(true);
    Advance(0);
    EXPECT_TRUE(floating->Counting()->gravity);
}

TEST_F(PhysicsEngineTest, CleanUpDropsWhatLeftTheSimulation)
{
    CountingEntity* disabled = Joined("disabled");
    CountingEntity* homeless = Joined("homeless");
    CountingEntity* removed = Joined("removed");
    CountingEntity* destroyed = Joined("destroyed");
    CountingEntity* staying = Joined("staying");
    Advance(0);

    // Four ways out are prepared here: a disabled object, an entity without a world place, an
    // explicit removal and a destroyed entity. The fifth entity is the control.
    disabled->Counting()->enabled = false;
    EntityTestPeer::SetCoords(*homeless, WorldCoords());
    physics->RemoveEntityFromSimulation(removed);
    EXPECT_FALSE(removed->IsSimulationEnabled());
    ObjectManager::Get()->DestroyObjectEx(destroyed, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    // Cleared after the removal, so the "removed deleted" counted below shows that the object
    // outlives the call and goes in the next update.
    gCalls.clear();
    Advance(10);

    EXPECT_EQ(1, CountOf("disabled disabled"));
    EXPECT_EQ(1, CountOf("disabled deleted"));
    EXPECT_EQ(1, CountOf("homeless deleted"));
    EXPECT_EQ(1, CountOf("removed deleted"));
    EXPECT_FALSE(disabled->IsSimulationEnabled());
    EXPECT_FALSE(homeless->IsSimulationEnabled());
    EXPECT_TRUE(staying->IsSimulationEnabled());
    EXPECT_EQ(std::vector<uint32_t>{staying->GetObjectId()}, physics->GetSimulatedEntities());

    physics->RemoveAllEntities();
    EXPECT_FALSE(staying->IsSimulationEnabled());
    EXPECT_TRUE(physics->GetSimulatedEntities().empty());
    gCalls.clear();
    Advance(10);
    EXPECT_EQ(0, CountOf("staying in"));
}

TEST_F(PhysicsEngineTest, LeavingAndComingBackWithinAFrameStepsOnce)
{
    CountingEntity* entity = Joined("a");
    Advance(0);
    physics->RemoveEntityFromSimulation(entity);
    EXPECT_TRUE(physics->AddEntityToSimulation(entity));
    gCalls.clear();
    Advance(10);
    // Both objects carry the name "a", so a stale second list entry would show up as a count of 2.
    EXPECT_EQ(1, CountOf("a in"));
    EXPECT_EQ(1, CountOf("a deleted")) << "the first object went at the clean-up";
    EXPECT_EQ(std::vector<uint32_t>{entity->GetObjectId()}, physics->GetSimulatedEntities());
}

TEST_F(PhysicsEngineTest, EnginesShareTheLibraryAndCanComeBack)
{
    // A second engine beside the engine's own, shut down and made again: the
    // engine's own world keeps stepping real bodies throughout.
    for (int round = 0; round < 2; ++round)
    {
        PhysicsEngine second;
        ASSERT_TRUE(second.Initialize());
        EXPECT_NE(nullptr, second.GetWorld());
        second.Shutdown();
        // The repeated call checks that shutting down twice is harmless.
        second.Shutdown();
        EXPECT_EQ(nullptr, second.GetWorld());
    }
    Entity* body = Create<Entity>("Entity");
    body->SetPhysicsType(PhysicsTypeRigidBody);
    body->SetGravityEnabled(false);
    ASSERT_TRUE(physics->AddEntityToSimulation(body));
    physics->SetEntityLinearVelocity(body, Vec3(1, 0, 0));
    Advance(20);
    // 20 ms runs two steps, as in the step table, and at velocity 1 each moves the body 0.02,
    // giving 0.04 rather than 0.02.
    EXPECT_NEAR(0.04f, body->GetCoords().GetOrigin().GetRegionPosition().x, 1e-5f);
}

} // namespace GAME
