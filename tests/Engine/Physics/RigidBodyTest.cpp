/*
 * Tests how rigid bodies take part in the physics simulation: creation from an entity's box,
 * stepping, rest and switch-off, and contacts. A test places Crate entities, lists contacts by
 * hand in the fixture's world, runs steps of 0.02 s and then reads back velocities, positions and
 * the callbacks that the crates recorded. Contacts are fed in rather than found from geometry, so
 * a crate without listed contacts moves freely. Two static conversions, the rest check and contact
 * merging are also called directly. Expected speeds are worked out per step, so a changed step
 * length or an extra step breaks them.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Render/DebugRenderManager.h"

#include "Engine/Core/Name.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "PhysicsFixture.h"
#include "Support/GeometryChecks.h"

namespace GAME {

namespace {

// A crate: a box of half extents (1, 0.5, 2) around a centre of mass, that
// records its callbacks.
class Crate : public Entity
{
    GAME_DECLARE_CLASS(Crate)

public:
    // The centre of mass is given in the crate's own axes, so it is turned with the placement
    // before it shifts the box. A crate turned a quarter about +y with centre (0, 0, 1) gets a box
    // one unit along +x from its origin, while the crate's own origin stays where it is.
    bool GetCollisionProxy(OBBox& box) const override
    {
        Coords placement = GetCoords().GetRegionCoords();
        placement.origin += placement.TransformVector(centreOfMass);
        box = OBBox(Vec3(1.0f, 0.5f, 2.0f), placement);
        return true;
    }
    Vec3 GetCenterOfMass() const override { return centreOfMass; }
    void HitMaxFallVelocityCallback() override { ++maxFallHits; }
    // Keeps a copy of each callback in order of arrival, so tests can check both how many came and
    // which pair came first.
    void CollisionCallback(const CollisionData& data) override { collisions.push_back(data); }

    // Null when there is no physics object or when it is of another kind, so a test with a
    // kinematic crate has to ask the physics manager for the velocity instead.
    PhysicsRigidBody* Body() const { return dynamic_cast<PhysicsRigidBody*>(GetPhysicsObject()); }
    Vec3 Position() const { return GetCoords().GetOrigin().GetRegionPosition(); }

    // Read by both the box and the mass queries, so a test that wants it off centre sets it before
    // choosing the physics type.
    Vec3 centreOfMass;
    int maxFallHits = 0;
    std::vector<CollisionData> collisions;
};

GAME_REGISTER_CLASS(Crate, Entity)

CollisionContact Contact(const Vec3& point, const Vec3& normal, float depth,
                         PhysicsSurface surface = PhysicsSurface::Stone, Entity* other = nullptr)
{
    CollisionContact contact;
    contact.point = point;
    contact.normal = normal;
    contact.depth = depth;
    contact.surface = surface;
    contact.other = other;
    return contact;
}

const Vec3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

class RigidBodyTest : public PhysicsFixture
{
protected:
    // Gravity is settled before the physics type is set, and the zero advance then lets the crate
    // join without moving the clock. Tests that count steps rely on this: their first counted step
    // is the first one they run themselves.
    Crate* Simulated(const Coords& placement, bool gravity = true)
    {
        Crate* crate = Create<Crate>("Crate", placement);
        crate->SetGravityEnabled(gravity);
        crate->SetPhysicsType(PhysicsTypeRigidBody);
        EXPECT_TRUE(crate->IsSimulationEnabled());
        Advance(0);
        return crate;
    }
    static Coords At(const Vec3& origin) { return Coords::FromOrigin(origin); }
    // Contacts are given relative to the reference.
    Vec3 Relative(const Vec3& regionPoint) const { return regionPoint - reference.GetRegionPosition(); }
};

TEST(PhysicsObjectTest, RotationsBecomeColumnsAndComeBack)
{
    const Coords turned = Turned(Vec3(1.0f, 2.0f, 3.0f), 0.7f, Vec3(4.0f, 5.0f, 6.0f));
    // Three rows of four doubles: the axes stand in columns 0 to 2 and the fourth column must be
    // zero. The y component of the z axis, for example, is at 1 * 4 + 2 = 6.
    double matrix[12];
    PhysicsObject::ConvertToRotation(turned, matrix);
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_FLOAT_EQ(turned.xAxis[row], static_cast<float>(matrix[row * 4 + 0]));
        EXPECT_FLOAT_EQ(turned.yAxis[row], static_cast<float>(matrix[row * 4 + 1]));
        EXPECT_FLOAT_EQ(turned.zAxis[row], static_cast<float>(matrix[row * 4 + 2]));
        EXPECT_EQ(0.0, matrix[row * 4 + 3]);
    }
    // Starts with a different origin from the source, so an origin written by the conversion back
    // would show up.
    Coords back = Coords::FromOrigin(Vec3(7.0f, 8.0f, 9.0f));
    PhysicsObject::ConvertToCoords(matrix, back);
    ExpectVec3Near(turned.xAxis, back.xAxis);
    ExpectVec3Near(turned.yAxis, back.yAxis);
    ExpectVec3Near(turned.zAxis, back.zAxis);
    EXPECT_EQ(Vec3(7.0f, 8.0f, 9.0f), back.origin) << "the origin is left alone";
}

TEST_F(RigidBodyTest, RestDependsOnBothSpeedsOrAFastFall)
{
    Crate* crate = Simulated(At(Vec3()), false);
    PhysicsRigidBody* body = crate->Body();
    struct Case
    {
        Vec3 linear;
        Vec3 angular;
        bool atRest;
    };
    // Rest needs a linear speed under 0.8 and an angular speed under 5 together: 0.79 with 4.9
    // passes, while 0.81 alone or 5.1 alone fails. The exception is a very fast fall: -151 counts
    // as rest even when spinning at 90, whereas -149 does not, and neither does +151, since only
    // the downward direction matters.
    for (const Case& c : {Case{Vec3(0.79f, 0, 0), Vec3(0, 4.9f, 0), true}, Case{Vec3(0.81f, 0, 0), Vec3(), false},
                          Case{Vec3(), Vec3(0, 0, 5.1f), false}, Case{Vec3(0, -151.0f, 0), Vec3(0, 90, 0), true},
                          Case{Vec3(0, -149.0f, 0), Vec3(), false}, Case{Vec3(0, 151.0f, 0), Vec3(), false}})
    {
        body->SetLinearVelocity(c.linear);
        body->SetAngularVelocity(c.angular);
        EXPECT_EQ(c.atRest, PhysicsObject::IsRigidBodyAtRest(body->GetBody(), 0.8f, 5.0f))
            << c.linear.x << " " << c.linear.y << " " << c.angular.y << " " << c.angular.z;
    }
    EXPECT_TRUE(PhysicsObject::IsRigidBodyAtRest(nullptr, 0.8f, 5.0f));
    // The last case left the body moving up at 151, so the zero shows that a query by part name
    // does not fall back to the velocity of the whole body.
    EXPECT_EQ(Vec3(), body->GetLinearVelocity(Name::Create("anyPart")));
}

TEST_F(RigidBodyTest, BodyStartsAtTheCollisionBoxWithTheMassOfItsHalfExtents)
{
    Crate* crate = Create<Crate>("Crate", Turned(kUp, 1.5707964f, Vec3(12.0f, 3.0f, 0.0f)));
    // Has to come before the physics type is set, because the body already exists right after that
    // call, as the checks below show.
    crate->centreOfMass = Vec3(0.0f, 0.0f, 1.0f);
    crate->SetGravityEnabled(false);
    crate->SetPhysicsType(PhysicsTypeRigidBody);
    PhysicsRigidBody* body = crate->Body();
    ASSERT_NE(nullptr, body);
    ASSERT_NE(nullptr, body->GetBody());

    // At the box's placement, relative to the reference (10, 0, 0); the box
    // centre is the centre of mass turned with the crate: +z becomes +x.
    Coords placed;
    PhysicsObject::GetBodyCoords(body->GetBody(), placed);
    ExpectVec3Near(Vec3(3.0f, 3.0f, 0.0f), placed.origin);
    ExpectVec3Near(Vec3(1.0f, 0.0f, 0.0f), placed.zAxis);

    // Mass 100 * 1 * 0.5 * 2 = 100: a force of 100 for one step of 0.02 s
    // adds 0.02 to the speed.
    Advance(0);
    body->AddForce(Vec3(0.0f, 0.0f, 100.0f));
    Advance(10);
    ExpectVec3Near(Vec3(0.0f, 0.0f, 0.02f), body->GetLinearVelocity(), "", 1e-6f);
    // The centre of mass went in and came out turned: the crate moved by the
    // step alone.
    ExpectVec3Near(Vec3(12.0f, 3.0f, 0.02f * 0.02f), crate->Position());
}

TEST_F(RigidBodyTest, SwitchesOffAfterSixteenRestingUpdatesOrTwoThousandUpdates)
{
    Crate* resting = Simulated(At(Vec3()), false);
    Crate* drifting = Simulated(At(Vec3(0, 50, 0)), false);
    // A speed of 1 is above the resting limit and nothing slows the crate, so only the total
    // number of updates can switch it off.
    drifting->Body()->SetLinearVelocity(Vec3(1.0f, 0.0f, 0.0f));
    for (int step = 1; step <= 15; ++step)
        physics->RunSimulation(0.02f, 8);
    EXPECT_TRUE(resting->IsSimulationEnabled()) << "15 resting updates";
    physics->RunSimulation(0.02f, 8);
    EXPECT_FALSE(resting->IsSimulationEnabled()) << "16 resting updates";
    EXPECT_FALSE(IsListed(resting));

    // The first 16 updates have been run above, so this loop ends after exactly 2000 and the next
    // single call is number 2001.
    for (int step = 17; step <= 2000; ++step)
        physics->RunSimulation(0.02f, 8);
    ASSERT_TRUE(drifting->IsSimulationEnabled()) << "2000 updates";
    physics->RunSimulation(0.02f, 8);
    EXPECT_FALSE(drifting->IsSimulationEnabled()) << "2001 updates";
}

TEST_F(RigidBodyTest, FallingPastTheLimitCallsBackOnceAndSwitchesOff)
{
    Crate* crate = Simulated(At(Vec3(0, 100, 0)));
    physics->SetEntityMaxFallVelocity(crate, -20.0f);
    // One step of gravity adds about -0.196, giving -19.196, still short of the limit of -20. The
    // second velocity, -21, is past it.
    crate->Body()->SetLinearVelocity(Vec3(0.0f, -19.0f, 0.0f));
    physics->RunSimulation(0.02f, 8);
    EXPECT_EQ(0, crate->maxFallHits);
    crate->Body()->SetLinearVelocity(Vec3(0.0f, -21.0f, 0.0f));
    physics->RunSimulation(0.02f, 8);
    EXPECT_EQ(1, crate->maxFallHits);
    EXPECT_FALSE(crate->IsSimulationEnabled());
    // A further step after the switch-off must not report the same fall again.
    physics->RunSimulation(0.02f, 8);
    EXPECT_EQ(1, crate->maxFallHits);
}

TEST_F(RigidBodyTest, FallsUnderGravityAndANonFinitePositionLeavesTheEntity)
{
    Crate* falling = Simulated(At(Vec3(0, 100, 0)));
    Crate* floating = Simulated(At(Vec3(5, 100, 0)), false);
    Advance(20);
    EXPECT_LT(falling->Position().y, 100.0f);
    // The advance of 20 covers two steps of 0.02 s, so gravity has added -9.81 * 0.04 = -0.3924.
    EXPECT_NEAR(-9.81f * 0.04f, falling->Body()->GetLinearVelocity().y, 1e-4f);
    EXPECT_EQ(100.0f, floating->Position().y);

    Crate* broken = Simulated(At(Vec3(-5, 7, 0)), false);
    // An infinite speed gives an infinite position after one step. The entity must keep its last
    // position and its region instead of taking that over.
    broken->Body()->SetLinearVelocity(Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    physics->RunSimulation(0.02f, 8);
    EXPECT_EQ(Vec3(-5, 7, 0), broken->Position());
    EXPECT_EQ(region, broken->GetRegion());
}

TEST_F(RigidBodyTest, ValuesTheSimulationCannotTakeAreLeftOut)
{
    // A placement without axes and contacts without a normal would stop the
    // simulation library; the body goes on without them.
    const Coords flat(Vec3(), Vec3(), Vec3(), Vec3(0.0f, 2.0f, 0.0f));
    Crate* crate = Simulated(flat);
    CollisionContact broken = Contact(Relative(Vec3(0, 1.5f, 0)), kUp, 0.1f);
    broken.normal = Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    CollisionContact flatNormal = broken;
    flatNormal.normal = Vec3();
    // Both contacts have the same surface and no other entity, so they form one pair and give one
    // callback. Neither may hold the body, which is why the speed is that of one free step,
    // -0.1962.
    world.contactsOf[crate] = {broken, flatNormal};
    physics->RunSimulation(0.02f, 8);
    EXPECT_NEAR(-9.81f * 0.02f, crate->Body()->GetLinearVelocity().y, 1e-4f);
    EXPECT_EQ(1u, crate->collisions.size());
}

TEST_F(RigidBodyTest, ShutdownReleasesTheBodiesBeforeTheWorld)
{
    Crate* crate = Simulated(At(Vec3()));
    // Unlike the first crate, this one gets no advance after its type is set, so shutdown is
    // tested both with a crate that has been through an update and with one that has not.
    Crate* joining = Create<Crate>("Crate", At(Vec3(4, 0, 0)));
    joining->SetPhysicsType(PhysicsTypeRigidBody);
    physics->Shutdown();
    EXPECT_FALSE(crate->IsSimulationEnabled());
    EXPECT_FALSE(joining->IsSimulationEnabled());
    EXPECT_TRUE(physics->GetSimulatedEntities().empty());
    // Starts the physics again, so the test ends with it initialised, and shows that a shutdown
    // can be followed by a new start.
    ASSERT_TRUE(physics->Initialize());
}

TEST(RigidBodyContactsTest, MergesNearbyContactsFacingTheSameWay)
{
    const Vec3 tilted(0.0f, std::cos(0.5235988f), std::sin(0.5235988f)); // 30 degrees from up
    struct Case
    {
        const char* what;
        std::vector<CollisionContact> contacts;
        std::vector<CollisionContact> merged;
    };
    // Contacts merge when they are close and their normals agree; 0.02 apart is close enough and
    // 0.04 is not. The merged point is the mean of the points and the depth is the largest one.
    // With three contacts the mean must weigh each equally: x is (0 + 0.02 + 0) / 3, whereas
    // halving again at each merge would give 0.005.
    const std::vector<Case> cases = {
        {"0.01 apart, same normal: one at the midpoint, deepest kept",
         {Contact(Vec3(0, 0, 0), kUp, 0.1f), Contact(Vec3(0.01f, 0, 0), kUp, 0.2f)},
         {Contact(Vec3(0.005f, 0, 0), kUp, 0.2f)}},
        {"normals 30 degrees apart stay apart",
         {Contact(Vec3(0, 0, 0), kUp, 0.1f), Contact(Vec3(0.01f, 0, 0), tilted, 0.2f)},
         {Contact(Vec3(0, 0, 0), kUp, 0.1f), Contact(Vec3(0.01f, 0, 0), tilted, 0.2f)}},
        {"0.04 apart stay apart",
         {Contact(Vec3(0, 0, 0), kUp, 0.1f), Contact(Vec3(0.04f, 0, 0), kUp, 0.1f)},
         {Contact(Vec3(0, 0, 0), kUp, 0.1f), Contact(Vec3(0.04f, 0, 0), kUp, 0.1f)}},
        {"water is left out",
         {Contact(Vec3(0, 0, 0), kUp, 0.1f, PhysicsSurface::Water), Contact(Vec3(1, 0, 0), kUp, 0.1f)},
         {Contact(Vec3(1, 0, 0), kUp, 0.1f)}},
        {"three into one",
         {Contact(Vec3(0, 0, 0), kUp, 0.3f), Contact(Vec3(0.02f, 0, 0), kUp, 0.1f),
          Contact(Vec3(0, 0, 0.02f), kUp, 0.2f)},
         {Contact(Vec3(0.02f / 3, 0, 0.02f / 3), kUp, 0.3f)}},
    };
    for (const Case& c : cases)
    {
        // Sized to the limit of the body class; the cases pass at most three contacts, and merging
        // never yields more than went in.
        CollisionContact merged[PhysicsRigidBody::kMaxContacts];
        const int count =
            PhysicsRigidBody::MergeContacts(c.contacts.data(), static_cast<int>(c.contacts.size()), merged);
        ASSERT_EQ(static_cast<int>(c.merged.size()), count) << c.what;
        for (int i = 0; i < count; ++i)
        {
            ExpectVec3Near(c.merged[i].point, merged[i].point, c.what);
            ExpectVec3Near(c.merged[i].normal, merged[i].normal, c.what);
            EXPECT_FLOAT_EQ(c.merged[i].depth, merged[i].depth) << c.what;
        }
    }
}

TEST_F(RigidBodyTest, ContactsMakePairsCallbacksAndDisturbances)
{
    Crate* crate = Simulated(At(Vec3(0, 0.5f, 0)), false);
    Crate* other = Create<Crate>("Crate", At(Vec3(3, 0, 0)));
    const Vec3 p(0.0f, 0.0f, 0.0f);
    // A pair is told apart by the other entity and the surface together, so four contacts make
    // three pairs. The callbacks follow the order in which the pairs first appear.
    world.contactsOf[crate] = {
        Contact(p, kUp, 0.1f),                                        // ground: pair 1
        Contact(p + Vec3(0.5f, 0, 0), kUp, 0.1f),                     // same: no new pair
        Contact(p, kUp, 0.1f, PhysicsSurface::Stone, other),          // the other crate: pair 2
        Contact(p + Vec3(0, 0, 0.5f), kUp, 0.1f, PhysicsSurface::Water), // water: pair 3
    };
    clock->Advance(300);
    // Carries the new clock value over to the simulation before the step; the disturbance interval
    // below depends on it.
    UpdateTime();
    physics->RunSimulation(0.02f, 8);

    EXPECT_EQ(EntityListInitialized, world.lastListType);
    // No surface is skipped in the query, so water contacts do arrive and can give callbacks,
    // although merging drops them before they could hold the body.
    EXPECT_EQ(PhysicsSurface::None, world.lastSkipped);
    EXPECT_EQ(100, world.lastMaximum);
    ASSERT_EQ(3u, crate->collisions.size());
    EXPECT_EQ(nullptr, crate->collisions[0].other);
    EXPECT_EQ(PhysicsSurface::Stone, crate->collisions[0].surface);
    EXPECT_EQ(p, crate->collisions[0].contact);
    EXPECT_TRUE(crate->collisions[0].first);
    EXPECT_EQ(other, crate->collisions[1].other);
    EXPECT_EQ(PhysicsSurface::Water, crate->collisions[2].surface);
    // The crate that was hit is told as well, with the roles swapped, though it has no contacts
    // listed and is not simulated itself.
    ASSERT_EQ(1u, other->collisions.size());
    EXPECT_EQ(crate, other->collisions[0].other);
    EXPECT_TRUE(other->collisions[0].first);

    // Ground and water within the same 250 ms: one disturbance, at the body.
    ASSERT_EQ(1u, world.disturbances.size());
    EXPECT_EQ(SplashTypeNone, world.disturbances[0].splash);
    EXPECT_EQ(1.0f, world.disturbances[0].radius);
    ExpectVec3Near(Vec3(0, 0.5f, 0), world.disturbances[0].position.GetRegionPosition());

    // 200 ms later: none; 300 ms later: the water pair makes a splash.
    world.contactsOf[crate] = {Contact(p, kUp, 0.1f, PhysicsSurface::Water)};
    clock->Advance(200);
    UpdateTime();
    physics->RunSimulation(0.02f, 8);
    EXPECT_EQ(1u, world.disturbances.size());
    // The first disturbance was at 300 ms. At 500 ms only 200 have passed, which is too soon; now,
    // at 600 ms, 300 have passed and the next one is let through.
    clock->Advance(100);
    UpdateTime();
    physics->RunSimulation(0.02f, 8);
    ASSERT_EQ(2u, world.disturbances.size());
    EXPECT_EQ(SplashType(2), world.disturbances[1].splash);
}

TEST_F(RigidBodyTest, ShallowContactsHoldTheBodyDeepOnesDoNot)
{
    struct Case
    {
        float depth;
        PhysicsSurface surface;
        bool held;
    };
    // The depth limit is 0.25 and is itself excluded: 0.24 holds and 0.25 does not. Water does not
    // hold at any depth tried here.
    for (const Case& c : {Case{0.1f, PhysicsSurface::Stone, true}, Case{0.24f, PhysicsSurface::Stone, true},
                          Case{0.25f, PhysicsSurface::Stone, false}, Case{0.3f, PhysicsSurface::Stone, false},
                          Case{0.1f, PhysicsSurface::Water, false}})
    {
        Crate* crate = Simulated(At(Vec3(0, 0.5f, 0)));
        // The four bottom corners of the box: its centre is at height 0.5 and its half height is
        // 0.5, so the contacts are at height 0. Support at the corners keeps the crate level.
        world.contactsOf[crate] = {Contact(Relative(Vec3(-1, 0, -2)), kUp, c.depth, c.surface),
                                   Contact(Relative(Vec3(1, 0, -2)), kUp, c.depth, c.surface),
                                   Contact(Relative(Vec3(1, 0, 2)), kUp, c.depth, c.surface),
                                   Contact(Relative(Vec3(-1, 0, 2)), kUp, c.depth, c.surface)};
        physics->RunSimulation(0.02f, 8);
        const float fall = crate->Body()->GetLinearVelocity().y;
        // A free step gives -0.1962, so a fall slower than 0.05 can only mean that the contacts
        // carried the weight.
        if (c.held)
            EXPECT_GT(fall, -0.05f) << c.depth;
        else
            EXPECT_NEAR(-9.81f * 0.02f, fall, 1e-4f) << c.depth;
        EXPECT_FALSE(crate->collisions.empty()) << "a callback in every case";
        // Each case puts its crate in the same place, so the old one is taken out, and a step run,
        // before the next is created.
        physics->RemoveEntityFromSimulation(crate);
        physics->RunSimulation(0.02f, 8);
    }
}

TEST_F(RigidBodyTest, ContactWithAMovingBodyPushesItOnlyWhileThisBodyMoves)
{
    struct Case
    {
        PhysicsType otherType;
        bool pushed;
    };
    for (const Case& c : {Case{PhysicsTypeRigidBody, true}, Case{PhysicsTypeKinematic, false}})
    {
        Crate* moving = Simulated(At(Vec3(0, 2, 0)), false);
        Crate* below = Create<Crate>("Crate", At(Vec3(0, 0, 0)));
        below->SetGravityEnabled(false);
        below->SetPhysicsType(c.otherType);
        if (c.otherType == PhysicsTypeKinematic)
            below->CreatePhysicsObject();
        Advance(0);
        moving->Body()->SetLinearVelocity(Vec3(0.0f, -3.0f, 0.0f));
        // The boxes do not touch: the lower one ends at height 0.5 and the upper one begins at
        // 1.5. The listed contact alone joins them, and only for the moving crate.
        world.contactsOf[moving] = {Contact(Relative(Vec3(0, 1.5f, 0)), kUp, 0.05f, PhysicsSurface::Stone, below)};
        physics->RunSimulation(0.02f, 8);
        // The moving crate is slowed in both cases; what differs is whether the lower one takes up
        // part of the motion. A rigid body does, a kinematic one stays at exactly zero.
        EXPECT_GT(moving->Body()->GetLinearVelocity().y, -3.0f) << c.otherType;
        if (c.pushed)
            EXPECT_LT(physics->GetEntityLinearVelocity(below).y, -0.5f);
        else
            EXPECT_EQ(0.0f, physics->GetEntityLinearVelocity(below).y);
        physics->RemoveAllEntities();
        world.contactsOf.clear();
    }
}

TEST_F(RigidBodyTest, DebugDrawingQueuesTheBoxAndTheContactsAfterTheFirst)
{
    Crate* crate = Simulated(At(Vec3(12.0f, 3.0f, 0.0f)), false);
    DebugRenderManager* debug = DebugRenderManager::Get();
    // The queue belongs to a shared manager, so it is emptied before and after to keep other
    // tests' drawings out of the counts.
    debug->ClearQueue();
    crate->Body()->DebugRender();
    const std::vector<DebugQueuedBox> boxes = debug->GetQueuedBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(region, boxes[0].region);
    EXPECT_EQ(Color(0.5f, 0.5f, 1.0f, 1.0f), boxes[0].color);
    ExpectVec3Near(Vec3(12.0f, 3.0f, 0.0f), boxes[0].box.placement.origin);
    ExpectVec3Near(Vec3(1.0f, 0.5f, 2.0f), boxes[0].box.halfExtents);
    debug->ClearQueue();

    // Contacts relative to the reference (10, 0, 0) are drawn at their place
    // in its region, as arrows along their normals.
    const CollisionContact contacts[] = {Contact(Vec3(1, 0, 0), kUp, 0.1f), Contact(Vec3(2, 0, 0), kUp, 0.1f),
                                         Contact(Vec3(3, 0, 0), Vec3(1, 0, 0), 0.1f)};
    physics->RenderContacts(contacts, 3);
    EXPECT_EQ(0u, debug->GetQueuedCount()) << "only while debugging";
    physics->EnableDebugging(true);
    physics->RenderContacts(contacts, 3);
    physics->EnableDebugging(false);
    const std::vector<DebugQueuedSegment> arrows = debug->GetQueuedSegments();
    ASSERT_EQ(2u, arrows.size());
    // The first contact, which would be at x = 11, is not drawn. The second becomes 10 + 2 = 12
    // and its arrow goes one unit up; the third becomes 13 and points along +x to 14.
    const Vec3 from[] = {Vec3(12, 0, 0), Vec3(13, 0, 0)};
    const Vec3 to[] = {Vec3(12, 1, 0), Vec3(14, 0, 0)};
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(arrows[i].arrow);
        EXPECT_EQ(region, arrows[i].region);
        EXPECT_EQ(Color(1.0f, 0.5f, 0.5f, 1.0f), arrows[i].color);
        ExpectVec3Near(from[i], arrows[i].from);
        ExpectVec3Near(to[i], arrows[i].to);
    }
    debug->ClearQueue();
}

} // namespace GAME
