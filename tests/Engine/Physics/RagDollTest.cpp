/*
 * Tests the rag doll from its text description to its landing on terrain. A Puppet actor is
 * described with a two-body leg mesh and switched to rag doll physics, which builds bodies and
 * joints from the mesh's data; the simulation is then stepped by hand while the scripted world
 * supplies contacts. Results are read from body velocities and positions, from counters in the
 * test subclasses, and from the pose written back to the mesh instance. Changes to the mesh data
 * must be made before the rag doll is created. The last test uses a real world with terrain in
 * place of the scripted one.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Physics/RagDollDescription.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Levels/Level.h"
#include "Support/WorldRegions.h"
#include "PhysicsFixture.h"
#include "Support/DescribedActor.h"
#include "Support/GeometryChecks.h"

namespace GAME {

namespace {

// The unscaled leg lies along x at height 1: knee at (1, 1, 0), foot at (2, 1, 0), toe at (2, 1,
// 0.2). The thigh is body 0 and the shin body 1. Velocities are looked up by a body's child bone,
// so the tests ask for the knee to get the thigh and for the foot to get the shin.
const Name kHip = LegMesh::Hip();
const Name kKnee = LegMesh::Knee();
const Name kFoot = LegMesh::Foot();
const Name kToe = LegMesh::Toe();
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The game's character rag doll overrides these two; the test counts them.
class CountingRagDoll : public PhysicsRagDoll
{
public:
    using PhysicsRagDoll::PhysicsRagDoll;
    // Both overrides only count and do not call the base class.
    void SetInitialState() override { ++initialStates; }
    void OnFirstCollision() override { ++firstCollisions; }

    int initialStates = 0;
    int firstCollisions = 0;
};

// An actor shown with an in-memory mesh, recording what the rag doll does to it.
class Puppet : public Actor
{
    GAME_DECLARE_CLASS(Puppet)

public:
    void CreatePhysicsObject() override
    {
        // An existing physics object is kept, so a repeated call does not replace a rag doll that
        // is already simulating.
        if (GetPhysicsObject() == nullptr)
            SetPhysicsObject(new CountingRagDoll(this));
    }
    void StopAnimations() override { ++stops; }
    void CollisionCallback(const CollisionData& data) override { collisions.push_back(data); }

    // Null when the puppet has no physics object or one of another kind. The landing test depends
    // on this to notice that the rag doll has gone.
    CountingRagDoll* RagDoll() const { return dynamic_cast<CountingRagDoll*>(GetPhysicsObject()); }
    const SkeletalPose& Pose() const { return GetMeshInstance()->GetSkeletalPose(); }

    int stops = 0;
    std::vector<CollisionData> collisions;
};

// Registration lets the object manager create a puppet from its class name, which is how Fall and
// the landing test get theirs.
GAME_REGISTER_CLASS(Puppet, Actor)

JointDescription Joint(JointType type, uint32_t first = 0, uint32_t second = 1)
{
    // Fields not set here keep the description's defaults, so the joint is not breakable unless a
    // test makes it so.
    JointDescription joint;
    joint.rigidBody0 = first;
    joint.rigidBody1 = second;
    joint.jointType = type;
    joint.jointConnection = 1; // at the first body's child bone: the knee
    joint.jointAxis0 = JointAxisZ;
    return joint;
}

CollisionContact Contact(const Vec3& point, float depth, PhysicsSurface surface = PhysicsSurface::Stone,
                         Entity* other = nullptr)
{
    // The normal points straight up, so a contact that holds a body works against gravity. A null
    // other stands for the ground, anything else for the entity that was touched.
    CollisionContact contact;
    contact.point = point;
    contact.normal = kUp;
    contact.depth = depth;
    contact.surface = surface;
    contact.other = other;
    return contact;
}

} // namespace

class RagDollTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // Stops here if the engine or the world could not be set up, before anything is built on
        // them.
        ASSERT_NO_FATAL_FAILURE(PhysicsFixture::SetUp());
        mesh = LegMesh::Create();
    }

    void TearDown() override
    {
        // The world is torn down first because puppets in it were described with this mesh; the
        // mesh must outlive them.
        PhysicsFixture::TearDown();
        mesh.reset();
    }

    // A puppet placed at `placement`, scaled, posed as a leg, made a rag doll.
    Puppet* Fall(const Coords& placement = Coords(), const Vec3& scale = Vec3(1.0f, 1.0f, 1.0f), bool gravity = true)
    {
        Puppet* puppet = Create<Puppet>("Puppet", placement);
        // The mesh and the pose have to be in place before the physics type is set, since that
        // call creates the rag doll and reads the bodies, joints and bone positions from them.
        DescribeActor(*puppet, *mesh, LegMesh::Pose(), scale, placement);
        puppet->SetGravityEnabled(gravity);
        puppet->SetPhysicsType(PhysicsTypeRagDoll);
        EXPECT_NE(nullptr, puppet->RagDoll());
        // One physics update with the clock standing still. From here on the tests move the
        // simulation themselves with Step.
        Advance(0);
        return puppet;
    }

    void Step(int count = 1)
    {
        // Runs the simulation directly in steps of 0.02 s without touching the fake clock.
        // Whatever depends on game time, such as the pause between disturbances, needs the clock
        // advanced separately.
        for (int i = 0; i < count; ++i)
            physics->RunSimulation(0.02f, 8);
    }

    // The rag doll runs in region coordinates; contacts come relative to the reference.
    Vec3 Relative(const Vec3& regionPoint) const { return regionPoint - reference.GetRegionPosition(); }

    // Built anew for each test, so edits to its rigid bodies and joints do not carry over to the
    // next one.
    std::unique_ptr<GraphicsMesh> mesh;
};

TEST(RagDollDescriptionTest, ReadsTheTextKeys)
{
    DescriptionBlock block;
    block.name = "RigidBodyDescription";
    // The values include forms the reader has to handle: blanks around the numbers of childOrigin,
    // a capital T in playFallSound, and a parent with an x axis but no y or z axis.
    block.values = {{"parentName", "Bip01 L Thigh"},     {"parentOrigin", "(1, 2, 3)"},
                    {"parentXAxis", "(0, 1, 0)"},        {"childName", "Bip01 L Calf"},
                    {"childOrigin", "( -1.5 , 0 , 0 )"}, {"extents", "(0.5, 0.15, 0.15)"},
                    {"collides", "true"},                {"density", "37.5"},
                    {"playFallSound", "True"}};
    DescriptionBlock fused;
    fused.name = "FusedBone";
    fused.values = {{"name", "Bip01 L Foot"}, {"origin", "(0, 0, 4)"}};
    block.blocks = {fused};

    RigidBodyDescription body;
    EXPECT_TRUE(ReadRigidBodyDescription(block, body));
    EXPECT_EQ(Name::Create("Bip01 L Thigh"), body.parentName);
    EXPECT_EQ("Bip01 L Thigh", body.parentNameText);
    EXPECT_EQ(Vec3(1, 2, 3), body.parent.origin);
    // The x axis is taken exactly as written. With y left at its default, both axes are (0, 1, 0),
    // so the reader does not straighten the frame.
    EXPECT_EQ(Vec3(0, 1, 0), body.parent.xAxis);
    EXPECT_EQ(Vec3(0, 1, 0), body.parent.yAxis) << "absent axes keep their default";
    EXPECT_EQ(Vec3(-1.5f, 0, 0), body.child.origin);
    EXPECT_EQ(Vec3(0.5f, 0.15f, 0.15f), body.extents);
    EXPECT_TRUE(body.collides);
    EXPECT_EQ(37.5f, body.density);
    EXPECT_FALSE(body.playFallSound) << "only \"true\" is true";
    ASSERT_EQ(1u, body.fusedBones.size());
    EXPECT_EQ(Name::Create("Bip01 L Foot"), body.fusedBones[0].name);
    EXPECT_EQ(Vec3(0, 0, 4), body.fusedBones[0].placement.origin);

    RigidBodyDescription defaults;
    // Missing keys are no error: an empty block reads successfully and leaves the defaults.
    EXPECT_TRUE(ReadRigidBodyDescription(DescriptionBlock{}, defaults));
    EXPECT_FALSE(defaults.collides);
    EXPECT_EQ(100.0f, defaults.density);

    DescriptionBlock jointBlock;
    jointBlock.values = {{"rigidBody0", "2"},      {"rigidBody1", "3"},     {"jointType", "hinge"},
                         {"jointConnection", "1"}, {"jointAxis0", "z"},     {"loStop0", "-0.5"},
                         {"hiStop0", "0.75"},      {"jointAxis1", "y"},     {"breakable", "true"}};
    JointDescription joint;
    EXPECT_TRUE(ReadJointDescription(jointBlock, joint));
    EXPECT_EQ(2u, joint.rigidBody0);
    EXPECT_EQ(3u, joint.rigidBody1);
    EXPECT_EQ(JointTypeHinge, joint.jointType);
    EXPECT_EQ(1u, joint.jointConnection);
    EXPECT_EQ(JointAxisZ, joint.jointAxis0);
    EXPECT_EQ(-0.5f, joint.loStop0);
    EXPECT_EQ(0.75f, joint.hiStop0);
    EXPECT_EQ(JointAxisY, joint.jointAxis1);
    EXPECT_TRUE(joint.breakable);
    EXPECT_EQ(50, joint.breakChance) << "the default";

    // A value that is no number fails the read; the others are still read.
    DescriptionBlock broken;
    // The good value stands between two bad ones to show that reading goes on after a failure.
    // Trailing characters count as bad too, so "7x" does not become 7 and breakChance stays at 50.
    broken.values = {{"rigidBody0", "two"}, {"rigidBody1", "4"}, {"breakChance", "7x"}};
    JointDescription partial;
    EXPECT_FALSE(ReadJointDescription(broken, partial));
    EXPECT_EQ(0u, partial.rigidBody0);
    EXPECT_EQ(4u, partial.rigidBody1);
    EXPECT_EQ(50, partial.breakChance);
    DescriptionBlock badVector;
    // Two numbers do not make a vector, and extents stays zero instead of being half filled with
    // (1, 2, 0).
    badVector.values = {{"extents", "(1, 2)"}};
    RigidBodyDescription unread;
    EXPECT_FALSE(ReadRigidBodyDescription(badVector, unread));
    EXPECT_EQ(Vec3(), unread.extents);
}

TEST(RagDollDescriptionTest, JointTextsBothWays)
{
    struct TypeCase
    {
        const char* text;
        JointType type;
        const char* back;
    };
    // Matching is case-sensitive, so "Ball" is unknown. Unknown or empty text becomes
    // JointTypeNone, a type for which no joint is created.
    for (const TypeCase& c : {TypeCase{"ball", JointTypeBall, "ball"}, TypeCase{"hinge", JointTypeHinge, "hinge"},
                              TypeCase{"fixed", JointTypeFixed, "fixed"},
                              TypeCase{"universal", JointTypeUniversal, "universal"},
                              TypeCase{"Ball", JointTypeNone, "none"}, TypeCase{"", JointTypeNone, "none"}})
    {
        EXPECT_EQ(c.type, PhysicsRagDoll::ToJointType(c.text)) << c.text;
        EXPECT_STREQ(c.back, PhysicsRagDoll::ToText(c.type)) << c.text;
    }
    // A value outside the enumeration must still give usable text.
    EXPECT_STREQ("none", PhysicsRagDoll::ToText(JointType(9)));
    struct AxisCase
    {
        const char* text;
        JointAxis axis;
    };
    // Unlike joint types, axes have no "none": an unknown text falls back to x, and so does an
    // unknown value when turned into text.
    for (const AxisCase& c : {AxisCase{"x", JointAxisX}, AxisCase{"y", JointAxisY}, AxisCase{"z", JointAxisZ},
                              AxisCase{"w", JointAxisX}})
        EXPECT_EQ(c.axis, PhysicsRagDoll::ToJointAxis(c.text)) << c.text;
    EXPECT_STREQ("y", PhysicsRagDoll::ToText(JointAxisY));
    EXPECT_STREQ("z", PhysicsRagDoll::ToText(JointAxisZ));
    EXPECT_STREQ("x", PhysicsRagDoll::ToText(JointAxis(7)));
}

TEST(RagDollDescriptionTest, BodyPlacementBetweenTwoBones)
{
    const Coords parent = Turned(Vec3(0, 0, 1), 0.5f, Vec3(1, 2, 3));
    const Coords child = Coords::FromOrigin(Vec3(3, 2, 1));
    const Coords body = PhysicsRagDoll::GetRigidBodyCoords(parent, child);
    // The body sits halfway between the bones, ((1 + 3) / 2, (2 + 2) / 2, (3 + 1) / 2) = (2, 2,
    // 2), and takes its axes from the parent.
    ExpectVec3Near(Vec3(2, 2, 2), body.origin);
    ExpectVec3Near(parent.yAxis, body.yAxis);

    // Negating one axis makes the parent left-handed, which a rotation cannot express. The body
    // keeps the parent's x axis and negates y, and the second sign change makes the frame
    // right-handed again.
    Coords mirrored = parent;
    mirrored.xAxis = -mirrored.xAxis;
    const Coords fixed = PhysicsRagDoll::GetRigidBodyCoords(mirrored, child);
    ExpectVec3Near(-parent.yAxis, fixed.yAxis);
    ExpectVec3Near(mirrored.xAxis, fixed.xAxis);

    // Angles of b's x axis seen in a.
    struct Case
    {
        Coords b;
        Vec3 angles;
    };
    // A turn of 0.6 about z comes back as +0.6, but about y the sign is reversed: turning by -0.6
    // moves the x axis towards +z and is reported as +0.6. The small turn of -0.05 comes back as
    // zero.
    for (const Case& c : {Case{Coords(), Vec3()},
                          Case{Turned(Vec3(0, 1, 0), -0.6f, Vec3()), Vec3(0, 0.6f, 0)},
                          Case{Turned(Vec3(0, 0, 1), 0.6f, Vec3()), Vec3(0, 0, 0.6f)},
                          Case{Turned(Vec3(0, 0, 1), -0.05f, Vec3()), Vec3()}})
        ExpectVec3Near(c.angles, RigidBodyDescription::GetRotationAngles(Coords(), c.b));
}

TEST_F(RagDollTest, BodiesStartFromThePoseAndScale)
{
    const Coords placement = Turned(kUp, 1.5707964f, Vec3(20.0f, 0.0f, 0.0f));
    Puppet* puppet = Fall(placement, Vec3(2.0f, 2.0f, 2.0f));
    CountingRagDoll* ragDoll = puppet->RagDoll();
    ASSERT_EQ(2u, ragDoll->GetRigidBodies().size());
    // The thigh's middle (0.5, 1, 0), scaled to (1, 2, 0), turned: x becomes -z.
    ExpectVec3Near(Vec3(20.0f, 2.0f, -1.0f), ragDoll->GetRigidBodyPosition(0));
    // The shin's middle (1.5, 1, 0) goes the same way: scaled to (3, 2, 0), turned to (0, 2, -3),
    // then moved by 20 along x.
    ExpectVec3Near(Vec3(20.0f, 2.0f, -3.0f), ragDoll->GetRigidBodyPosition(1));
    ExpectVec3Near(Vec3(1.0f, 0.3f, 0.3f), ragDoll->GetRigidBodies()[0].description.extents);
    // The hip is 0.5 behind the thigh's middle, which the scale of 2 makes 1. Offsets inside the
    // description are scaled along with the extents.
    ExpectVec3Near(Vec3(-1.0f, 0.0f, 0.0f), ragDoll->GetRigidBodies()[0].description.parent.origin);
    EXPECT_EQ(1, ragDoll->initialStates);
    EXPECT_EQ(1, puppet->stops);
    EXPECT_EQ(0, ragDoll->GetNumJoints()) << "the mesh describes none";
    EXPECT_EQ(Vec3(), ragDoll->GetLinearVelocity());

    // A fall without contacts: the knee's body falls under gravity.
    Step();
    // One step of gravity gives 9.81 * 0.02 = 0.1962 downwards.
    EXPECT_NEAR(-9.81f * 0.02f, ragDoll->GetLinearVelocity(kKnee).y, 1e-4f);
    // The toe is fused to the shin and has no body of its own, so asking for its velocity gives
    // zero.
    EXPECT_EQ(Vec3(), ragDoll->GetLinearVelocity(kToe));
}

TEST_F(RagDollTest, MassIsADensityBoxOfTheExtents)
{
    // With a single body the whole force acts on it, and with gravity off nothing else changes its
    // velocity.
    mesh->GetMIFData().rigidBodies.resize(1);
    mesh->GetMIFData().rigidBodies[0].extents = Vec3(0.5f, 0.25f, 2.0f); // mass 100 * 0.25 = 25
    Puppet* puppet = Fall(Coords(), Vec3(1.0f, 1.0f, 1.0f), false);
    puppet->RagDoll()->AddForce(Vec3(25.0f, 0.0f, 0.0f));
    Step();
    // A force of 25 on a mass of 25 accelerates by 1, which is 0.02 after one step. Doubling each
    // extent for the volume would make the mass 200 and the result 0.0025.
    EXPECT_NEAR(0.02f, puppet->RagDoll()->GetLinearVelocity(kKnee).x, 1e-6f);
}

TEST_F(RagDollTest, JointsFollowTheirDescriptions)
{
    struct Case
    {
        const char* what;
        std::vector<JointDescription> joints;
        int created;
    };
    JointDescription neverBreaks = Joint(JointTypeBall);
    neverBreaks.breakable = true;
    neverBreaks.breakChance = 0;
    JointDescription alwaysBreaks = neverBreaks;
    alwaysBreaks.breakChance = 100;
    // The leg has bodies 0 and 1 only, so indices 2 and 5 are out of range and their joints are
    // passed over while the valid one beside them is still made. Chances 0 and 100 are the ends
    // where the random draw cannot change the outcome.
    const std::vector<Case> cases = {
        {"each type", {Joint(JointTypeBall), Joint(JointTypeHinge), Joint(JointTypeFixed), Joint(JointTypeUniversal)},
         4},
        {"no type", {Joint(JointTypeNone)}, 0},
        {"bodies out of range", {Joint(JointTypeBall, 0, 2), Joint(JointTypeBall, 5, 1), Joint(JointTypeBall)}, 1},
        {"a body joined to itself", {Joint(JointTypeHinge, 1, 1), Joint(JointTypeBall, 0, 0)}, 0},
        {"breakable with chance 0", {neverBreaks, neverBreaks, neverBreaks}, 3},
        {"breakable with chance 100", {alwaysBreaks, alwaysBreaks, alwaysBreaks}, 0},
    };
    for (const Case& c : cases)
    {
        mesh->GetMIFData().joints = c.joints;
        Puppet* puppet = Fall();
        EXPECT_EQ(c.created, puppet->RagDoll()->GetNumJoints()) << c.what;
        // Takes the puppet out of the simulation so the next case starts without it.
        physics->RemoveAllEntities();
    }

    // Chance 50 leaves joints out as the shared generator draws.
    SeedRand15(1);
    std::vector<JointDescription> halves(20, neverBreaks);
    for (JointDescription& joint : halves)
        joint.breakChance = 50;
    mesh->GetMIFData().joints = halves;
    // The loop below repeats the rag doll's own decision: one draw per breakable joint, and a
    // remainder under 50 leaves the joint out.
    SeedRand15(7);
    int expected = 0;
    for (int i = 0; i < 20; ++i)
        expected += Rand15() % 100 < 50 ? 0 : 1;
    // The prediction used up 20 draws, so the generator is set back for the rag doll to see the
    // same sequence from its start.
    SeedRand15(7);
    EXPECT_EQ(expected, Fall()->RagDoll()->GetNumJoints());
}

TEST_F(RagDollTest, LeavesTheSimulationAtRestAfterTooManyStepsOrWhenHidden)
{
    // Without gravity and contacts the bodies do not move, so each step counts as a step at rest.
    Puppet* resting = Fall(Coords(), Vec3(1, 1, 1), false);
    Step(15);
    EXPECT_TRUE(resting->IsSimulationEnabled()) << "15 steps at rest";
    Step();
    EXPECT_FALSE(resting->IsSimulationEnabled()) << "16 steps at rest";

    Puppet* drifting = Fall(Coords(), Vec3(1, 1, 1), false);
    // At a steady 3 units a second the rag doll never rests, which leaves the limit on the number
    // of steps as the reason for its end.
    drifting->RagDoll()->SetLinearVelocity(Vec3(3.0f, 0.0f, 0.0f));
    Step(1000);
    EXPECT_TRUE(drifting->IsSimulationEnabled()) << "1000 steps";
    Step();
    EXPECT_FALSE(drifting->IsSimulationEnabled()) << "1001 steps";

    Puppet* hidden = Fall(Coords(), Vec3(1, 1, 1), false);
    // It keeps moving here too, so only being hidden can take it out after so few steps.
    hidden->RagDoll()->SetLinearVelocity(Vec3(3.0f, 0.0f, 0.0f));
    Step();
    hidden->SetVisibility(false);
    Step();
    EXPECT_FALSE(hidden->IsSimulationEnabled());

    // Bodies falling faster than 30 stop counting; once all do, the flag is
    // set and the rag doll counts as resting.
    Puppet* plunging = Fall(Coords(), Vec3(1, 1, 1), false);
    CountingRagDoll* ragDoll = plunging->RagDoll();
    // One body past 30 and one just below it: the flag has to wait for both.
    ragDoll->SetLinearVelocity(0, Vec3(0.0f, -31.0f, 0.0f));
    ragDoll->SetLinearVelocity(1, Vec3(0.0f, -29.0f, 0.0f));
    Step();
    EXPECT_FALSE(ragDoll->WasMaxFallVelocityReached());
    ragDoll->SetLinearVelocity(1, Vec3(0.0f, -31.0f, 0.0f));
    Step();
    EXPECT_TRUE(ragDoll->WasMaxFallVelocityReached());
    // The step that set the flag was already the first one at rest, so 14 more make 15 and the
    // next one ends the simulation, the same limit as for the resting puppet.
    Step(14);
    EXPECT_TRUE(plunging->IsSimulationEnabled()) << "15 steps at rest";
    Step();
    EXPECT_FALSE(plunging->IsSimulationEnabled());
}

TEST_F(RagDollTest, WithoutBodiesNothingIsSimulated)
{
    mesh->GetMIFData().rigidBodies.clear();
    // The joint names bodies 0 and 1, neither of which exists any more, so it is left out.
    mesh->GetMIFData().joints = {Joint(JointTypeBall)};
    Puppet* puppet = Fall();
    EXPECT_EQ(0, puppet->RagDoll()->GetNumJoints());
    // With no bodies there is none left that has not reached the limit, so the flag is set from
    // the start.
    EXPECT_TRUE(puppet->RagDoll()->WasMaxFallVelocityReached());
    world.boxContacts = {Contact(Vec3(), 0.1f)};
    Step();
    // The scripted contact would answer any query; none is made, so the rag doll is not looked at
    // at all.
    EXPECT_EQ(0, world.boxQueries);
}

TEST_F(RagDollTest, ContactsMakePairsFirstImpactsAndJoints)
{
    Puppet* puppet = Fall();
    CountingRagDoll* ragDoll = puppet->RagDoll();
    Entity* stone = Create<Entity>("Entity", Coords::FromOrigin(Vec3(5, 0, 0)));

    // Nothing near: one query of the whole box, no box list, no callbacks.
    Step();
    // While nothing is touched, a step costs a single query with the box around the whole rag
    // doll, asking for at most 2 contacts.
    EXPECT_EQ(1, world.boxQueries);
    EXPECT_EQ(2, world.lastBoxMaximum);
    EXPECT_EQ(EntityListInitializedInLevel, world.lastListType);
    EXPECT_EQ(0, world.boxListQueries);
    EXPECT_EQ(0, ragDoll->firstCollisions);

    // Touching: the first collision once, then the bodies' boxes every step.
    world.boxContacts = {Contact(Vec3(), 0.1f)};
    // One list per body. The two plain stone contacts on the thigh merge into one ground pair, the
    // contact with the entity makes a pair of its own, and the one 0.3 deep is dropped. With the
    // shin's water that makes three callbacks.
    world.perBox = {
        {Contact(Relative(Vec3(0.5f, 0.9f, 0)), 0.1f), Contact(Relative(Vec3(0.6f, 0.9f, 0)), 0.2f),
         Contact(Relative(Vec3(0.5f, 0.9f, 0)), 0.25f, PhysicsSurface::Stone, stone),
         Contact(Relative(Vec3(0.5f, 0.9f, 0)), 0.3f, PhysicsSurface::Dirt)},
        {Contact(Relative(Vec3(1.5f, 0.9f, 0)), 0.1f, PhysicsSurface::Water)},
    };
    // Step does not move the clock, so 300 ms are added here to get past the 250 ms between
    // disturbances.
    clock->Advance(300);
    UpdateTime();
    Step();
    EXPECT_EQ(1, ragDoll->firstCollisions);
    EXPECT_EQ(2, world.lastBoxCount);
    ASSERT_EQ(3u, puppet->collisions.size()) << "stone, the other entity, water; 0.3 deep is not kept";
    EXPECT_EQ(nullptr, puppet->collisions[0].other);
    EXPECT_EQ(kUp, puppet->collisions[0].contact) << "a rag doll reports the normal";
    EXPECT_TRUE(puppet->collisions[0].first) << "first ground impact of a body with a fall sound";
    EXPECT_EQ(stone, puppet->collisions[1].other);
    EXPECT_FALSE(puppet->collisions[1].first) << "ground impact already made";
    EXPECT_EQ(PhysicsSurface::Water, puppet->collisions[2].surface);
    EXPECT_FALSE(puppet->collisions[2].first) << "the shin has no fall sound";
    // Contacts shallower than 0.25 hold the thigh up; the water does not hold the shin.
    EXPECT_GT(ragDoll->GetLinearVelocity(kKnee).y, -0.05f);
    // The shin has fallen freely for both steps, 9.81 * 0.04 = 0.3924, although the thigh beside
    // it is held: the mesh describes no joint to pass the support on.
    EXPECT_NEAR(-9.81f * 0.04f, ragDoll->GetLinearVelocity(kFoot).y, 1e-3f) << "two steps of falling";

    // One disturbance for the ground pair, at the first body, none for the entity.
    ASSERT_EQ(1u, world.disturbances.size());
    EXPECT_EQ(SplashTypeNone, world.disturbances[0].splash);
    ExpectVec3Near(ragDoll->GetRigidBodyPosition(0), world.disturbances[0].position.GetRegionPosition(), "", 0.1f);

    Step();
    EXPECT_EQ(1, ragDoll->firstCollisions);
    // The count comes from the first two steps. Once the rag doll has touched something, only the
    // list of body boxes is queried.
    EXPECT_EQ(2, world.boxQueries) << "no whole-box test once touching";
    EXPECT_EQ(1u, world.disturbances.size()) << "within 250 ms";
    // The thigh gets nothing now, so the shin's water is the only pair left to make a disturbance.
    // The water was there in the earlier steps too, but made none beside the ground pair or within
    // the 250 ms.
    world.perBox = {{}, {Contact(Relative(Vec3(1.5f, 0.9f, 0)), 0.1f, PhysicsSurface::Water)}};
    clock->Advance(300);
    UpdateTime();
    Step();
    ASSERT_EQ(2u, world.disturbances.size());
    EXPECT_EQ(SplashType(3), world.disturbances[1].splash);
}

TEST_F(RagDollTest, OnlyShallowDryContactsHoldABody)
{
    struct Case
    {
        float depth;
        PhysicsSurface surface;
        bool paired;
        bool held;
    };
    // Two limits lie close together. A contact of exactly 0.25 is still reported but no longer
    // holds the body, and at 0.3 it is not even reported. Water is reported at any of the depths
    // tried here, but does not hold.
    for (const Case& c : {Case{0.2f, PhysicsSurface::Stone, true, true}, Case{0.25f, PhysicsSurface::Stone, true, false},
                          Case{0.3f, PhysicsSurface::Stone, false, false},
                          Case{0.1f, PhysicsSurface::Water, true, false}})
    {
        Puppet* puppet = Fall();
        world.boxContacts = {Contact(Vec3(), 0.1f)};
        world.perBox = {{Contact(Relative(Vec3(0.5f, 0.9f, 0)), c.depth, c.surface)}, {}};
        Step();
        EXPECT_EQ(c.paired ? 1u : 0u, puppet->collisions.size()) << c.depth;
        // A single step tells the cases apart: a free thigh falls at 0.1962, a held one stays
        // slower than 0.05.
        const float fall = puppet->RagDoll()->GetLinearVelocity(kKnee).y;
        if (c.held)
            EXPECT_GT(fall, -0.05f) << c.depth;
        else
            EXPECT_NEAR(-9.81f * 0.02f, fall, 1e-4f) << c.depth;
        physics->RemoveAllEntities();
        Step();
    }
}

TEST_F(RagDollTest, ValuesTheSimulationCannotTakeAreLeftOut)
{
    // The simulation library would stop the program on each of these.
    const Coords flat(Vec3(), Vec3(), Vec3(), Vec3(0.0f, 1.0f, 0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Edited through the reference before the puppet is made, so the bad density, extents and
    // child frame are what the bodies and joints are built from.
    RigidBodyDescription& thigh = mesh->GetMIFData().rigidBodies[0];
    thigh.density = -5.0f;
    thigh.extents = Vec3(0.0f, -1.0f, nan);
    thigh.child = flat; // a joint frame without axes
    mesh->GetMIFData().joints = {Joint(JointTypeHinge), Joint(JointTypeFixed), Joint(JointTypeUniversal),
                                 Joint(JointTypeBall)};
    SkeletalPose pose = LegMesh::Pose();
    pose.SetBoneCoords(kFoot, flat); // a bone without axes
    Puppet* puppet = Create<Puppet>("Puppet");
    // Fall would pose the puppet with the plain leg, so the same steps are written out here with
    // the damaged pose.
    DescribeActor(*puppet, *mesh, pose, Vec3(1, 1, 1), Coords());
    puppet->SetPhysicsType(PhysicsTypeRagDoll);
    ASSERT_NE(nullptr, puppet->RagDoll());
    // The joints connect at the thigh's child frame, whose axes are all zero. Hinge, fixed and
    // universal joints need a direction from it, while a ball joint needs only the point.
    EXPECT_EQ(1, puppet->RagDoll()->GetNumJoints()) << "only the ball joint needs no axis";
    Advance(0);

    world.boxContacts = {Contact(Vec3(), 0.1f)};
    CollisionContact noNormal = Contact(Relative(Vec3(1.5f, 0.9f, 0)), 0.1f);
    // A normal of NaN and one of zero length have no direction to push in. Neither may become a
    // contact in the simulation, but the collision itself is still passed to the actor.
    noNormal.normal = Vec3(nan, 0.0f, 0.0f);
    CollisionContact zeroNormal = Contact(Relative(Vec3(1.5f, 0.9f, 0)), 0.1f);
    zeroNormal.normal = Vec3();
    world.perBox = {{noNormal}, {zeroNormal}};
    Step(3);
    // Two contacts in each of three steps.
    EXPECT_EQ(6u, puppet->collisions.size()) << "still reported";
    // A NaN that reached the simulation would spread into the position.
    EXPECT_TRUE(puppet->RagDoll()->GetRigidBodyPosition(0).IsFinite());
}

TEST_F(RagDollTest, WaterIsAFirstImpactOfItsOwn)
{
    // With a fall sound on both bodies, a false flag can only come from an impact already made,
    // not from a body without a sound.
    mesh->GetMIFData().rigidBodies[1].playFallSound = true;
    Puppet* puppet = Fall();
    world.boxContacts = {Contact(Vec3(), 0.1f)};
    // The thigh meets water and the shin stone, and the thigh's pair is reported first. The
    // impacts are remembered for the whole rag doll, so the thigh's water uses up the shin's
    // ground impact.
    world.perBox = {{Contact(Vec3(), 0.1f, PhysicsSurface::Water)}, {Contact(Vec3(), 0.1f)}};
    Step();
    ASSERT_EQ(2u, puppet->collisions.size());
    EXPECT_TRUE(puppet->collisions[0].first) << "first water impact";
    EXPECT_FALSE(puppet->collisions[1].first) << "water counted as the ground impact too";
}

TEST_F(RagDollTest, PoseIsWrittenBackIntoTheMeshInstance)
{
    const Coords placement = Turned(kUp, 0.7f, Vec3(20.0f, 3.0f, -4.0f));
    // The scale differs between the axes and the placement is turned and moved. The bones only
    // come back to their old places if writing the pose undoes both.
    Puppet* puppet = Fall(placement, Vec3(2.0f, 3.0f, 2.0f), false);
    Step();
    // At rest without gravity, the bones come back where the pose had them.
    const SkeletalPose original = LegMesh::Pose();
    for (const Name& bone : {kHip, kKnee, kFoot})
    {
        ASSERT_TRUE(puppet->Pose().ContainsBone(bone));
        const Coords written = puppet->Pose().GetBoneCoords(bone);
        ExpectVec3Near(original.GetBoneCoords(bone).origin, written.origin, "bone", 1e-4f);
        ExpectVec3Near(Vec3(1, 0, 0), written.xAxis, "axis", 1e-4f);
    }
    // The toe has no body, so its bone has to be written through the list of fused bones.
    ASSERT_TRUE(puppet->Pose().ContainsBone(kToe));
    const Coords toe = puppet->Pose().GetBoneCoords(kToe);
    // Placed from the shin's body, whose middle is (1.5, 1, 0).
    ExpectVec3Near(Vec3(2.0f, 1.0f, 0.2f), toe.origin, "fused", 1e-4f);

    // A body that left the numbers takes the instance's box placement.
    puppet->RagDoll()->SetLinearVelocity(0, Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    // An infinite velocity makes the thigh's position infinite after one step. Without a
    // substitute the hip's bone, which is placed from that body, would carry it into the pose.
    Step();
    ASSERT_TRUE(puppet->Pose().ContainsBone(kHip));
    EXPECT_TRUE(puppet->Pose().GetBoneCoords(kHip).origin.IsFinite());
}

TEST_F(RagDollTest, HingedBodiesKeepTheirRelativeOrientation)
{
    mesh->GetMIFData().joints = {Joint(JointTypeHinge)};
    // A stouter shin turns differently from the thigh under the same push.
    mesh->GetMIFData().rigidBodies[1].extents = Vec3(0.5f, 0.5f, 0.5f);
    Puppet* puppet = Fall(Coords::FromOrigin(Vec3(0.0f, 50.0f, 0.0f)));
    CountingRagDoll* ragDoll = puppet->RagDoll();
    ASSERT_EQ(1, ragDoll->GetNumJoints());
    // Thrown up and pushed two ways: free bodies would turn about different
    // axes. Thrown up, they fall for 4 s without passing 30 units a second
    // (past that the rag doll would come to count as resting).
    ragDoll->SetLinearVelocity(0, Vec3(0.0f, 10.0f, 2.0f));
    // The 200 steps last 4 s, in which gravity takes 39.24 off the speed: the slower start of 10
    // ends at -29.24, just short of 30.
    ragDoll->SetLinearVelocity(1, Vec3(0.0f, 13.0f, 0.0f));
    Step(200);
    // A rag doll that had left the simulation early would stand still, and the checks below would
    // then prove little.
    ASSERT_TRUE(puppet->IsSimulationEnabled());
    Coords first;
    Coords second;
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[0].body, first);
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[1].body, second);
    // The shin as seen from the thigh. Both began with the same axes, so the result should stay
    // close to the identity; two axes are compared because x alone would miss a turn about x.
    const Coords relative = first.GetInverse() * second;
    ExpectVec3Near(Vec3(1, 0, 0), relative.xAxis, "x", 1e-3f);
    ExpectVec3Near(Vec3(0, 1, 0), relative.yAxis, "y", 1e-3f);
    EXPECT_LT(first.origin.y, 50.0f) << "they fell";
    // Rules out that the orientation was kept merely because nothing turned.
    EXPECT_GT((first.xAxis - Vec3(1, 0, 0)).Length(), 0.05f) << "and turned together";
}

TEST_F(RagDollTest, BallJointKeepsItsAnchor)
{
    mesh->GetMIFData().joints = {Joint(JointTypeBall)};
    mesh->GetMIFData().rigidBodies[1].extents = Vec3(0.5f, 0.5f, 0.5f);
    Puppet* puppet = Fall(Coords::FromOrigin(Vec3(0.0f, 50.0f, 0.0f)));
    CountingRagDoll* ragDoll = puppet->RagDoll();
    // Thrown up and apart, fast enough never to count as resting.
    ragDoll->SetLinearVelocity(0, Vec3(0.0f, 10.0f, 3.0f));
    ragDoll->SetLinearVelocity(1, Vec3(3.0f, 11.0f, 0.0f));
    // The knee, seen from each body.
    const Vec3 knee(1.0f, 51.0f, 0.0f);
    Coords first;
    Coords second;
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[0].body, first);
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[1].body, second);
    // The anchor is recorded in each body's own frame before the first step. As long as the joint
    // holds, both local points must keep leading to the same place, however the bodies move.
    const Vec3 inFirst = first.GetInverse().TransformPoint(knee);
    const Vec3 inSecond = second.GetInverse().TransformPoint(knee);
    Step(200);
    ASSERT_TRUE(puppet->IsSimulationEnabled());
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[0].body, first);
    PhysicsObject::GetBodyCoords(ragDoll->GetRigidBodies()[1].body, second);
    ExpectVec3Near(first.TransformPoint(inFirst), second.TransformPoint(inSecond), "anchor", 1e-2f);
    // A value under 0.999 means that the two x axes are more than about 2.5 degrees apart.
    EXPECT_LT(first.xAxis.Dot(second.xAxis), 0.999f) << "a ball joint lets them turn ";
}

TEST_F(RagDollTest, DebugDrawingQueuesEachBodysBoxAndAxesInTheActorsRegion)
{
    const Coords placement = Turned(kUp, 1.5707964f, Vec3(20.0f, 0.0f, 0.0f));
    Puppet* puppet = Fall(placement, Vec3(2.0f, 2.0f, 2.0f));
    CountingRagDoll* ragDoll = puppet->RagDoll();
    DebugRenderManager* debug = DebugRenderManager::Get();
    // The queue is shared, so it is emptied first and the counts below belong to this call alone.
    debug->ClearQueue();
    ragDoll->DebugRender();

    const std::vector<DebugQueuedBox> boxes = debug->GetQueuedBoxes();
    const std::vector<DebugQueuedSegment> axes = debug->GetQueuedSegments();
    ASSERT_EQ(2u, boxes.size());
    ASSERT_EQ(6u, axes.size());
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    for (std::size_t b = 0; b < 2; ++b)
    {
        SCOPED_TRACE(b);
        const Vec3 centre = ragDoll->GetRigidBodyPosition(b);
        EXPECT_EQ(region, boxes[b].region);
        EXPECT_EQ(Color(0.5f, 0.5f, 1.0f, 1.0f), boxes[b].color);
        ExpectVec3Near(centre, boxes[b].box.placement.origin);
        // The extents are drawn as half extents, already scaled with the puppet.
        ExpectVec3Near(ragDoll->GetRigidBodies()[b].description.extents, boxes[b].box.halfExtents);
        for (std::size_t a = 0; a < 3; ++a)
        {
            // The segments come in threes, one body after the other, in the order x, y, z: the
            // second body's z axis is 1 * 3 + 2 = 5.
            const DebugQueuedSegment& axis = axes[b * 3 + a];
            EXPECT_FALSE(axis.arrow);
            EXPECT_EQ(region, axis.region);
            EXPECT_EQ(colours[a], axis.color);
            ExpectVec3Near(centre, axis.from);
            // The length stays 0.2 although the puppet is scaled by 2.
            EXPECT_NEAR(0.2f, (axis.to - axis.from).Length(), 1e-5f);
        }
        // The x axis of the first body runs along the turned thigh.
        ExpectVec3Near(boxes[b].box.placement.xAxis * 0.2f, axes[b * 3].to - axes[b * 3].from);
    }
    debug->ClearQueue();
}

TEST_F(RagDollTest, LandsOnTheGroundWhereverTheReferenceLies)
{
    // A world of its own: flat ground over [0, 64] at height 0, and a region
    // 200 units east of it.
    World ground;
    Region* home = AddLoadedRegion(ground, "home.lvl", IntVec3(), ABBox(Vec3(32, 0, 32), Vec3(40, 40, 40)));
    Region* far = AddLoadedRegion(ground, "far.lvl", IntVec3(200, 0, 0), ABBox(Vec3(), Vec3(50, 50, 50)));
    // 65 points along each side make 64 cells, the stretch from 0 to 64 that the region's box of
    // 32 plus or minus 40 encloses.
    home->GetLevelPtr()->NewTerrain(65, 65);
    // The physics looks for collisions in the current world, so the real terrain takes the place
    // of the scripted contacts.
    World::SetCurrent(&ground);
    const struct
    {
        const char* name;
        WorldVec3 reference;
    } cases[] = {
        {"origin", WorldVec3(home, Vec3(0, 0, 0))},
        {"off the origin", WorldVec3(home, Vec3(10, 0, 10))},
        {"raised", WorldVec3(home, Vec3(6.5f, 10, 6.5f))},
        {"another region", WorldVec3(far, Vec3(0, 0, 0))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        reference = c.reference;
        // Hands the new reference to the physics engine before the puppet joins, so its bodies are
        // simulated relative to that point from the start.
        Advance(0);
        const Coords placement = Coords::FromOrigin(Vec3(20.5f, 2, 20.5f));
        // Create would add the puppet to the fixture's world, so it is made and placed by hand in
        // the ground world.
        auto* puppet = DynamicCast<Puppet>(ObjectManager::Get()->CreateObjectFromClassName("Puppet"));
        ASSERT_NE(nullptr, puppet);
        ASSERT_TRUE(ground.AddEntity(puppet, WorldCoords(home, placement), true));
        DescribeActor(*puppet, *mesh, LegMesh::Pose(), Vec3(1, 1, 1), placement);
        puppet->SetPhysicsType(PhysicsTypeRagDoll);
        ASSERT_NE(nullptr, puppet->RagDoll());
        Advance(0);
        // The leg lies 3 units up, its bodies clear of the ground cells'
        // edges: it lands within a second and then rests.
        bool touched = false;
        float lowest = std::numeric_limits<float>::infinity();
        // The 100 steps last 2 s. The underside starts at 3 - 0.15 = 2.85 and needs about 0.76 s
        // to reach the ground. The rag doll is fetched again after each step because it may be
        // gone once it has come to rest.
        for (int i = 0; i < 100 && puppet->RagDoll() != nullptr; ++i)
        {
            Step();
            if (CountingRagDoll* ragDoll = puppet->RagDoll())
            {
                touched = touched || ragDoll->firstCollisions > 0;
                for (std::size_t b = 0; b < ragDoll->GetRigidBodies().size(); ++b)
                    lowest = std::min(lowest, ragDoll->GetRigidBodyPosition(b).y);
            }
        }
        EXPECT_TRUE(touched);
        // A body lying on the ground has its middle a little above 0; the margin allows it to sink
        // in briefly on landing but not to fall through.
        EXPECT_GT(lowest, -0.3f) << "the bodies stay on the ground";
        // Removed before the next case moves the reference.
        physics->RemoveEntityFromSimulation(puppet);
    }
    // The simulation is emptied before the ground is unloaded, and the fixture's world is made
    // current again because ground ends with this function while TearDown still has to run.
    physics->RemoveAllEntities();
    ground.Unload();
    World::SetCurrent(&world);
}

} // namespace GAME
