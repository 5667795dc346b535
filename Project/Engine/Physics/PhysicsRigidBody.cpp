/*
 * Couples one ODE body to an entity whose placement is authoritative between steps. Body positions
 * are relative to `reference`, which Init and UpdateSimulationFromGameObject store, and reading
 * the body back, applying a force at a point and placing a disturbance all rely on that same
 * value. The rest and update counters advance when the placement is copied in, and they decide
 * through IsEnabled whether a result is copied back out. FindCollisions turns the world's contacts
 * into ODE joints first and only then tells the entities about them.
 */
#include "Engine/Physics/PhysicsRigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <ode/ode.h>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Collision.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

// ODE's dReal is float or double depending on how the library was built, so the components are
// narrowed explicitly.
Vec3 ToVec3(const dReal* v)
{
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

PhysicsEngine* FindPhysicsEngine()
{
    return gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
}

// Contacts that lie together and face the same way, made into one.
struct MergedContact
{
    CollisionContact contact;
    Vec3 sum;
    int count = 0;
};

} // namespace

int PhysicsRigidBody::MergeContacts(const CollisionContact* contacts, int count, CollisionContact* merged)
{
    MergedContact groups[kMaxContacts];
    int groupCount = 0;
    for (int i = 0; i < std::min(count, kMaxContacts); ++i)
    {
        const CollisionContact& contact = contacts[i];
        if (contact.surface == PhysicsSurface::Water)
            continue;
        MergedContact* into = nullptr;
        for (int m = 0; m < groupCount && into == nullptr; ++m)
        {
            // Measured from the group's first contact.
            if ((groups[m].contact.point - contact.point).LengthSquared() < kMergeDistanceSquared &&
                groups[m].contact.normal.Dot(contact.normal) > kMergeNormalDot)
                into = &groups[m];
        }
        if (into == nullptr)
        {
            groups[groupCount].contact = contact;
            groups[groupCount].sum = contact.point;
            groups[groupCount].count = 1;
            ++groupCount;
            continue;
        }
        into->contact.depth = std::max(into->contact.depth, contact.depth);
        into->sum += contact.point;
        ++into->count;
    }
    // A group is created with a count of 1, so the division cannot be by zero.
    for (int m = 0; m < groupCount; ++m)
    {
        merged[m] = groups[m].contact;
        merged[m].point = groups[m].sum / static_cast<float>(groups[m].count);
    }
    return groupCount;
}

PhysicsRigidBody::PhysicsRigidBody(Entity* entity_) : entity(entity_) {}

// Destroying an ODE world frees its bodies too, so this object has to be deleted while the world
// still exists. The entity is not owned.
PhysicsRigidBody::~PhysicsRigidBody()
{
    if (body != nullptr)
        dBodyDestroy(body);
}

void PhysicsRigidBody::Init(const WorldVec3& newReference)
{
    reference = newReference;
    PhysicsEngine* physics = FindPhysicsEngine();
    // The reference is stored even when no body is made. A repeated call stops here, so an
    // existing body is neither replaced nor leaked.
    if (body != nullptr || entity == nullptr || physics == nullptr || physics->GetWorld() == nullptr)
        return;
    body = dBodyCreate(physics->GetWorld());

    OBBox box;
    if (!entity->GetCollisionProxy(box))
        box = OBBox(Vec3(), entity->GetCoords().GetRegionCoords());
    // The half extents serve as side lengths: an eighth of the box's mass, to
    // which the game's data is tuned.
    SetBoxMass(body, kDensity, box.halfExtents);
    SetBodyCoords(body, reference, WorldCoords(entity->GetRegion(), box.placement));
    dBodySetLinearVel(body, linearVelocity.x, linearVelocity.y, linearVelocity.z);
    dBodySetAngularVel(body, angularVelocity.x, angularVelocity.y, angularVelocity.z);
}

bool PhysicsRigidBody::IsEnabled() const
{
    // Both limits are inclusive: 15 resting updates in a row still count as enabled and the 16th
    // switches the body off, as does update 2001.
    return restFrames <= kMaxRestFrames && updates <= kMaxUpdates;
}

void PhysicsRigidBody::UpdateSimulationFromGameObject(const WorldVec3& newReference)
{
    reference = newReference;
    // Rest is judged on the velocities the body has before this update, and a single update above
    // the thresholds starts the count again.
    if (IsRigidBodyAtRest(body, kRestLinearThreshold, kRestAngularThreshold))
        ++restFrames;
    else
        restFrames = 0;
    // Once: the body is off from here on.
    if (maxFallVelocity < 0.0f && IsEnabled() && GetLinearVelocity().y < maxFallVelocity)
    {
        entity->HitMaxFallVelocityCallback();
        restFrames = kMaxRestFrames + 1;
    }
    const WorldCoords coords = entity->GetCoords();
    Coords placement = coords.GetRegionCoords();
    // An ODE body's position is its centre of mass, not the entity's origin, so the offset is
    // turned into the entity's axes and added. UpdateGameObjectFromSimulation subtracts it again
    // using the simulated axes; the two must stay in step or the entity would drift with every
    // update.
    placement.origin += placement.TransformVector(entity->GetCenterOfMass());
    ++updates;
    SetBodyCoords(body, reference, WorldCoords(coords.GetRegion(), placement));
}

void PhysicsRigidBody::UpdateGameObjectFromSimulation()
{
    if (body == nullptr)
        return;
    if (!IsEnabled())
    {
        dBodyDisable(body);
        return;
    }
    const WorldCoords current = entity->GetCoords();
    WorldCoords simulated(current.GetRegion());
    GetBodyCoords(body, reference, simulated);
    Coords placement = simulated.GetRegionCoords();
    // A position that is no longer finite is logged and dropped, so the entity keeps its last
    // placement.
    if (!placement.origin.IsFinite())
    {
        LogLine(LogPriorityError, "Physics entity has infinite position - %s", entity->GetObjectName());
        return;
    }
    placement.origin -= placement.TransformVector(entity->GetCenterOfMass());

    // Moved from where the entity stands, so that the world can carry it
    // into a neighbouring region.
    WorldVec3 origin = current.GetOrigin();
    origin.Translate(placement.origin - current.GetOrigin().GetRegionPosition(), false);
    const WorldCoords moved(origin, placement.xAxis, placement.yAxis, placement.zAxis);
    if (World* world = World::GetCurrent())
        world->SetCoords(entity, moved);
}

void PhysicsRigidBody::AddForce(const Vec3& force, const WorldVec3& point)
{
    if (body == nullptr)
        return;
    // The body lives in coordinates relative to the reference, so the world point has to be
    // converted before ODE sees it.
    const Vec3 relative = point - reference;
    dBodyAddForceAtPos(body, force.x, force.y, force.z, relative.x, relative.y, relative.z);
}

void PhysicsRigidBody::AddForce(const Vec3& force)
{
    if (body != nullptr)
        dBodyAddForce(body, force.x, force.y, force.z);
}

void PhysicsRigidBody::SetLinearVelocity(const Vec3& velocity)
{
    linearVelocity = velocity;
    if (body != nullptr)
        dBodySetLinearVel(body, velocity.x, velocity.y, velocity.z);
}

void PhysicsRigidBody::SetAngularVelocity(const Vec3& velocity)
{
    angularVelocity = velocity;
    if (body != nullptr)
        dBodySetAngularVel(body, velocity.x, velocity.y, velocity.z);
}

Vec3 PhysicsRigidBody::GetLinearVelocity(const Name& /*part*/)
{
    return Vec3();
}

Vec3 PhysicsRigidBody::GetLinearVelocity()
{
    // Before Init has made a body, the answer is the velocity waiting to be handed to it.
    return body != nullptr ? ToVec3(dBodyGetLinearVel(body)) : linearVelocity;
}

void PhysicsRigidBody::SetMaxFallVelocity(float velocity)
{
    maxFallVelocity = velocity;
}

void PhysicsRigidBody::SetGravityMode(bool /*enabled*/)
{
    // The entity's own flag decides; the engine passes the same one.
    if (body != nullptr)
        dBodySetGravityMode(body, entity->GetGravityEnabled() ? 1 : 0);
}

void PhysicsRigidBody::FindCollisions()
{
    World* world = World::GetCurrent();
    PhysicsEngine* physics = FindPhysicsEngine();
    if (world == nullptr || body == nullptr)
        return;

    CollisionContact contacts[kMaxContacts];
    // The count is clamped to the array's size because the loops below index by it.
    const int found = std::clamp(
        world->FindCollisions(entity, contacts, kMaxContacts, reference, EntityListInitialized, PhysicsSurface::None), 0,
        kMaxContacts);

    std::vector<CollisionPair> pairs;
    Entity* previousOther = nullptr;
    PhysicsSurface previousSurface = PhysicsSurface::None;
    for (int i = 0; i < found; ++i)
    {
        const CollisionContact& contact = contacts[i];
        // One pair is made for each run of contacts with the same entity and surface, so the order
        // A, A, B, A yields three pairs. The unmerged contacts are used here, which is why water
        // is still reported although MergeContacts drops it.
        if (i == 0 || contact.other != previousOther || contact.surface != previousSurface)
        {
            pairs.push_back(CollisionPair{entity, contact.other, contact.surface, contact.point, true});
            previousOther = contact.other;
            previousSurface = contact.surface;
        }
    }
    CollisionContact averaged[kMaxContacts];
    const int mergedCount = MergeContacts(contacts, found, averaged);
    if (physics != nullptr)
        physics->RenderContacts(averaged, mergedCount);

    if (physics != nullptr && physics->GetWorld() != nullptr && physics->GetContactGroup() != nullptr)
    {
        for (int m = 0; m < mergedCount; ++m)
        {
            const CollisionContact& contact = averaged[m];
            // Written as a negated comparison so that a NaN depth is rejected along with depths of
            // 0.25 or more.
            if (!(contact.depth < kMaxJointDepth) || !IsUsableContact(contact))
                continue;
            dContact joint{};
            joint.surface.mode = 0;
            // Infinite friction: the contact does not slide.
            joint.surface.mu = dInfinity;
            joint.geom.pos[0] = contact.point.x;
            joint.geom.pos[1] = contact.point.y;
            joint.geom.pos[2] = contact.point.z;
            joint.geom.normal[0] = contact.normal.x;
            joint.geom.normal[1] = contact.normal.y;
            joint.geom.normal[2] = contact.normal.z;
            joint.geom.depth = contact.depth;
            dxBody* otherBody = nullptr;
            Entity* other = contact.other;
            // The other body takes part only if this one was moving at its last rest test.
            // Otherwise `otherBody` stays null, which ODE treats as the static environment, so the
            // contact holds this body without pushing the other.
            if (other != nullptr && restFrames == 0 && other->GetPhysicsType() == PhysicsTypeRigidBody)
            {
                if (auto* otherObject = dynamic_cast<PhysicsRigidBody*>(other->GetPhysicsObject()))
                    otherBody = otherObject->GetBody();
            }
            dJointID created = dJointCreateContact(physics->GetWorld(), physics->GetContactGroup(), &joint);
            dJointAttach(created, body, otherBody);
        }
    }

    // Callbacks run after all joints exist, from a local list, so they do not interleave with the
    // reading of contacts.
    for (const CollisionPair& pair : pairs)
        Collision(pair);
}

// Requires a body, as FindCollisions ensures. A hit on another entity informs that entity first
// and then this one. A hit on the world makes a disturbance instead, and only when more than 250
// units of game time have passed since the last; this entity's own callback is not throttled.
void PhysicsRigidBody::Collision(const CollisionPair& pair)
{
    if (pair.other != nullptr)
    {
        pair.other->CollisionCallback(CollisionData{entity, pair.surface, pair.contact, true});
    }
    else if (GetGameTime() - lastImpactTime > kDisturbanceInterval)
    {
        lastImpactTime = GetGameTime();
        const WorldVec3 position(reference.GetRegion(),
                                 reference.GetRegionPosition() + ToVec3(dBodyGetPosition(body)));
        const Vec3 linear = ToVec3(dBodyGetLinearVel(body));
        const Vec3 angular = ToVec3(dBodyGetAngularVel(body));
        // Linear and angular speed are combined as one length: 3 and 4 give 5.
        const float speed = std::sqrt(linear.LengthSquared() + angular.LengthSquared());
        const SplashType splash = pair.surface == PhysicsSurface::Water ? SplashType(2) : SplashTypeNone;
        if (World* world = World::GetCurrent())
            world->CreatePointDisturbance(position, 1.0f, speed, splash);
    }
    entity->CollisionCallback(CollisionData{pair.other, pair.surface, pair.contact, true});
}

void PhysicsRigidBody::DebugRender() const
{
    Region* region = entity != nullptr ? entity->GetRegion() : nullptr;
    OBBox box;
    if (region == nullptr || !DebugRenderManager::HasInstantiated() || !entity->GetCollisionProxy(box))
        return;
    DebugRenderManager::Get()->RenderBox(region, box, Color(0.5f, 0.5f, 1.0f, 1.0f));
}

} // namespace GAME
