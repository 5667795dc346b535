/*
 * Simulates an actor's skeleton as ODE bodies joined together and writes the result back as a
 * pose. Init copies the mesh's body descriptions at the actor's scale, places the bodies from the
 * current pose and joins them; the step methods have nothing to work on until it has run. During
 * the steps, rest counters are updated, collisions become contact joints and callbacks to the
 * actor, and the moved bodies are turned back into bone placements. Bodies are held in the actor's
 * region space, not relative to the reference, so collision queries shift positions by the
 * reference on the way in and back.
 */
#include "Engine/Physics/PhysicsRagDoll.h"

#include <cmath>

#include <ode/ode.h>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

Vec3 ToVec3(const dReal* v)
{
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

PhysicsEngine* FindPhysicsEngine()
{
    return gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
}

Vec3 Scaled(const Vec3& v, const Vec3& scale)
{
    return Vec3(v.x * scale.x, v.y * scale.y, v.z * scale.z);
}

// Division by a scale; a zero component leaves its coordinate alone.
Vec3 Unscaled(const Vec3& v, const Vec3& scale)
{
    return Vec3(scale.x != 0.0f ? v.x / scale.x : v.x, scale.y != 0.0f ? v.y / scale.y : v.y,
                scale.z != 0.0f ? v.z / scale.z : v.z);
}

Coords WithOrigin(Coords coords, const Vec3& origin)
{
    coords.origin = origin;
    return coords;
}

// Tests for NaN only; an infinite component passes.
bool HasNaN(const Vec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Gives null for a null actor too, so a caller that gets a mesh may use the actor without testing
// it again.
const GraphicsMesh* MeshOf(const Actor* actor)
{
    const GraphicsMeshInstance* instance = actor != nullptr ? actor->GetMeshInstance() : nullptr;
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

Vec3 ScaleOf(const Actor* actor)
{
    const GraphicsMeshInstance* instance = actor != nullptr ? actor->GetMeshInstance() : nullptr;
    return instance != nullptr ? instance->GetScale() : Vec3(1.0f, 1.0f, 1.0f);
}

} // namespace

PhysicsRagDoll::PhysicsRagDoll(Actor* actor_) : actor(actor_) {}

// Destroying a body only detaches its joints and does not free them, so the joint group has to be
// destroyed as well. The group is null when CreateJoints never got as far as making it. The actor
// is left alone.
PhysicsRagDoll::~PhysicsRagDoll()
{
    for (RagDollBody& body : bodies)
    {
        if (body.body != nullptr)
            dBodyDestroy(body.body);
    }
    if (joints != nullptr)
        dJointGroupDestroy(joints);
}

// ---------------------------------------------------------------------------------------------
// Start

void PhysicsRagDoll::Init(const WorldVec3& newReference)
{
    // Stored first because the base class hands it out and FindCollisions works from it.
    reference = newReference;
    SkeletalPose pose;
    // The pose is read before StopAnimations at the end, so the bodies start from the animated
    // stance the actor is in now.
    if (actor != nullptr)
        actor->GetPose(pose);

    PhysicsEngine* physics = FindPhysicsEngine();
    const GraphicsMesh* mesh = MeshOf(actor);
    bodies.clear();
    if (mesh != nullptr && physics != nullptr && physics->GetWorld() != nullptr)
    {
        const Vec3 scale = ScaleOf(actor);
        // One body is pushed for each description, in the mesh's order. JointDescription refers to
        // bodies by that index, so skipping or reordering entries here would join the wrong parts.
        for (const RigidBodyDescription& description : mesh->GetMIFData().rigidBodies)
        {
            RagDollBody body;
            body.description = description;
            body.body = dBodyCreate(physics->GetWorld());
            // The scale is applied to this object's own copy, since the mesh's description must
            // stay unscaled. FillPose divides the two origins by the scale again; the fused bones'
            // placements are not scaled here and so are not divided there.
            body.description.extents = Scaled(description.extents, scale);
            body.description.parent.origin = Scaled(description.parent.origin, scale);
            body.description.child.origin = Scaled(description.child.origin, scale);
            bodies.push_back(body);
        }
    }
    PlaceFromPose(pose);
    SetInitialState();
    if (actor != nullptr)
        actor->StopAnimations();
}

// Places the bodies midway between their bones, gives them mass and then joins them. It works only
// once: Init makes the first call, and the calls from later steps return at once, leaving the
// bodies to the simulation.
void PhysicsRagDoll::PlaceFromPose(const SkeletalPose& pose)
{
    if (posed)
        return;
    // Set before the mesh is looked up, so a call that finds no mesh also uses up the single
    // placement.
    posed = true;
    const GraphicsMesh* mesh = MeshOf(actor);
    if (mesh == nullptr)
        return;
    // The actor is not null here, because MeshOf found a mesh through it.
    const Coords entity = actor->GetCoords().GetRegionCoords();
    const Vec3 scale = ScaleOf(actor);
    for (RagDollBody& body : bodies)
    {
        const RigidBodyDescription& description = body.description;
        const Coords parentBone = mesh->GetAbsCoords(pose, description.parentName);
        const Coords childBone = mesh->GetAbsCoords(pose, description.childName);
        // Bone placements come from the mesh unscaled. Only the origin is scaled, so the axes keep
        // their length and still form a rotation.
        const Coords parentWorld = entity * WithOrigin(parentBone, Scaled(parentBone.origin, scale));
        const Coords childWorld = entity * WithOrigin(childBone, Scaled(childBone.origin, scale));
        SetBodyCoords(body.body, GetRigidBodyCoords(parentWorld, childWorld));

        // The extents already carry the actor's scale from Init, so an actor at twice the size
        // gets bodies of eight times the mass, as long as no side is clamped.
        SetBoxMass(body.body, description.density, description.extents);
    }
    // Has to follow the placement of all bodies, as the anchors and axes are worked out from where
    // the bodies are now.
    CreateJoints();
}

// Builds the permanent joints from the mesh's descriptions in a group of their own, apart from the
// contact joints that FindCollisions puts into the engine's group. A joint that fails one of the
// checks is left out and the others are still made.
void PhysicsRagDoll::CreateJoints()
{
    PhysicsEngine* physics = FindPhysicsEngine();
    const GraphicsMesh* mesh = MeshOf(actor);
    if (physics == nullptr || physics->GetWorld() == nullptr || mesh == nullptr)
        return;
    dxWorld* world = physics->GetWorld();
    joints = dJointGroupCreate(0);
    for (const JointDescription& joint : mesh->GetMIFData().joints)
    {
        // The indices come from the mesh's data and may exceed the bodies made by Init, so they
        // are checked before use.
        if (joint.rigidBody0 >= bodies.size() || joint.rigidBody1 >= bodies.size())
            continue;
        // The library cannot join a body to itself.
        if (joint.rigidBody0 == joint.rigidBody1)
            continue;
        // The engine's shared generator stands for the C library's rand().
        if (joint.breakable && Rand15() % 100 < joint.breakChance)
            continue;
        const RagDollBody& first = bodies[joint.rigidBody0];
        const RagDollBody& second = bodies[joint.rigidBody1];
        Coords placement;
        GetBodyCoords(first.body, placement);
        // The joint sits at one of the first body's two bone frames, which are stored relative to
        // the body and so must be multiplied by its present placement.
        const Coords frame =
            placement * (joint.jointConnection == 0 ? first.description.parent : first.description.child);
        const Vec3& anchor = frame.origin;
        // An axis other than y or z falls back to x, as it does in ToJointAxis.
        const Vec3& hingeAxis = joint.jointAxis0 == JointAxisY   ? frame.yAxis
                                : joint.jointAxis0 == JointAxisZ ? frame.zAxis
                                                                 : frame.xAxis;
        // Values the library cannot take leave the joint out.
        const bool usable =
            joint.jointType == JointTypeBall        ? anchor.IsFinite()
            : joint.jointType == JointTypeHinge     ? anchor.IsFinite() && IsUsableAxis(hingeAxis)
            : joint.jointType == JointTypeFixed     ? IsUsableAxis(frame.xAxis)
            : joint.jointType == JointTypeUniversal ? anchor.IsFinite() && AreUsableAxes(frame.yAxis, frame.zAxis)
                                                    : false;
        if (!usable)
            continue;
        dJointID created = nullptr;
        switch (joint.jointType)
        {
        case JointTypeBall:
            created = dJointCreateBall(world, joints);
            // Here and in the cases below, the bodies must be attached before the anchor or axis
            // is set, because the library stores those values relative to the attached bodies.
            dJointAttach(created, first.body, second.body);
            dJointSetBallAnchor(created, anchor.x, anchor.y, anchor.z);
            break;
        case JointTypeHinge:
            created = dJointCreateHinge(world, joints);
            dJointAttach(created, first.body, second.body);
            dJointSetHingeAnchor(created, anchor.x, anchor.y, anchor.z);
            dJointSetHingeAxis(created, hingeAxis.x, hingeAxis.y, hingeAxis.z);
            // The library measures the angle from the pose in which the axis was set, so two stops
            // at 0 hold the hinge at its starting angle.
            dJointSetHingeParam(created, dParamLoStop, 0.0);
            dJointSetHingeParam(created, dParamHiStop, 0.0);
            break;
        case JointTypeFixed:
            // A slider already prevents all relative rotation and leaves only movement along its
            // axis. With both stops at 0 that movement is held too, which makes the connection
            // rigid.
            created = dJointCreateSlider(world, joints);
            dJointAttach(created, first.body, second.body);
            dJointSetSliderAxis(created, frame.xAxis.x, frame.xAxis.y, frame.xAxis.z);
            dJointSetSliderParam(created, dParamLoStop, 0.0);
            dJointSetSliderParam(created, dParamHiStop, 0.0);
            break;
        case JointTypeUniversal:
            created = dJointCreateUniversal(world, joints);
            dJointAttach(created, first.body, second.body);
            dJointSetUniversalAnchor(created, anchor.x, anchor.y, anchor.z);
            dJointSetUniversalAxis1(created, frame.yAxis.x, frame.yAxis.y, frame.yAxis.z);
            dJointSetUniversalAxis2(created, frame.zAxis.x, frame.zAxis.y, frame.zAxis.z);
            // Both angles of the joint are held at their starting value, each by its own pair of
            // stops.
            dJointSetUniversalParam(created, dParamLoStop, 0.0);
            dJointSetUniversalParam(created, dParamHiStop, 0.0);
            dJointSetUniversalParam(created, dParamLoStop2, 0.0);
            dJointSetUniversalParam(created, dParamHiStop2, 0.0);
            break;
        default:
            break;
        }
        if (created != nullptr)
            ++jointCount;
    }
}

void PhysicsRagDoll::SetInitialState() {}

void PhysicsRagDoll::OnFirstCollision() {}

// ---------------------------------------------------------------------------------------------
// Steps

void PhysicsRagDoll::UpdateSimulationFromGameObject(const WorldVec3& newReference)
{
    reference = newReference;
    if (IsAtRest())
        ++atRestSteps;
    else
        atRestSteps = 0;
    ++simulatedSteps;
    SkeletalPose pose;
    if (actor != nullptr)
        actor->GetPose(pose);
    PlaceFromPose(pose);
}

// Also records which bodies have reached the fall limit, so it changes state and every body is
// visited even once one is known to move. A marked body is skipped from then on and no longer
// keeps the rag doll awake. Without bodies the result is true.
bool PhysicsRagDoll::IsAtRest()
{
    bool moving = false;
    for (RagDollBody& body : bodies)
    {
        if (body.maxFallReached)
            continue;
        if (ToVec3(dBodyGetLinearVel(body.body)).y < -kMaxFallSpeed)
            body.maxFallReached = true;
        else if (!IsRigidBodyAtRest(body.body, kRestLinearThreshold, kRestAngularThreshold))
            moving = true;
    }
    return !moving;
}

// True only when every body has been marked by IsAtRest, and also when there are no bodies.
bool PhysicsRagDoll::WasMaxFallVelocityReached() const
{
    for (const RagDollBody& body : bodies)
    {
        if (!body.maxFallReached)
            return false;
    }
    return true;
}

bool PhysicsRagDoll::IsEnabled() const
{
    // Both limits are inclusive: the object leaves on the first step whose count exceeds
    // kMaxRestSteps or kMaxSimulatedSteps.
    return actor != nullptr && actor->IsVisible() && atRestSteps <= kMaxRestSteps &&
           simulatedSteps <= kMaxSimulatedSteps;
}

// The reference expressed in the actor's region, the space the bodies live in. When either region
// is unknown, its position is used as it stands.
Vec3 PhysicsRagDoll::ReferenceInRegion() const
{
    Region* region = actor != nullptr ? actor->GetRegion() : nullptr;
    if (region == nullptr || reference.GetRegion() == nullptr)
        return reference.GetRegionPosition();
    return region->GetRelativePosition(reference);
}

// Works in two stages. Until the first touch a single box around all colliding bodies is tested;
// from the call that finds a touch onwards each body gets its own box. The contacts found then
// become contact joints, and the actor is told about them at the end.
void PhysicsRagDoll::FindCollisions()
{
    World* world = World::GetCurrent();
    PhysicsEngine* physics = FindPhysicsEngine();
    if (bodies.empty() || world == nullptr || actor == nullptr)
        return;
    const Vec3 offset = ReferenceInRegion();
    auto boxOf = [&offset](const RagDollBody& body) {
        Coords placement;
        GetBodyCoords(body.body, placement);
        // Queries use positions relative to the reference. With the reference at x = 1000, a body
        // at x = 1005 is tested at x = 5, and a contact found at 5 is put back at 1005 for its
        // joint.
        placement.origin -= offset;
        return OBBox(body.description.extents, placement);
    };

    if (!colliding)
    {
        // One cheap test of the box around the whole rag doll until it first
        // touches something.
        ABBox around;
        bool any = false;
        for (const RagDollBody& body : bodies)
        {
            if (!body.description.collides)
                continue;
            // The first box has to replace the starting value of around; merging with it would
            // bring in a box that belongs to no body.
            const ABBox box = ABBox::FromOBBox(boxOf(body));
            if (any)
                around.Merge(box);
            else
                around = box;
            any = true;
        }
        if (!any)
            return;
        CollisionContact contacts[kFirstContacts];
        if (world->FindCollisions(actor, OBBox::FromABBox(around), contacts, kFirstContacts, reference,
                                  EntityListInitializedInLevel, PhysicsSurface::None) <= 0)
            return;
        OnFirstCollision();
        // Stays set, so the cheap test and OnFirstCollision are not run again. This call goes
        // straight on to the test of the single bodies.
        colliding = true;
    }

    std::vector<CollisionBox> boxes;
    // Maps each box back to its body, since skipped bodies leave gaps: if body 1 of three does not
    // collide, owners is {0, 2} and boxes[1] belongs to bodies[2].
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        if (!bodies[i].description.collides)
            continue;
        const OBBox box = boxOf(bodies[i]);
        // A body whose position has become NaN is kept out of the query; FillPose deals with it
        // when the pose is written.
        if (HasNaN(box.placement.origin))
            continue;
        boxes.emplace_back(box, kMaxContactDepth);
        owners.push_back(i);
    }
    world->FindCollisions(actor, boxes, reference, EntityListInitializedInLevel, PhysicsSurface::None);

    std::vector<CollisionPair> pairs;
    const bool makeJoints = physics != nullptr && physics->GetWorld() != nullptr && physics->GetContactGroup() != nullptr;
    for (std::size_t b = 0; b < boxes.size(); ++b)
    {
        const CollisionBox& box = boxes[b];
        const RagDollBody& body = bodies[owners[b]];
        // Bounds the loop below to kMaxContacts entries, whatever count the query reported.
        const uint32_t count = std::min(box.contactCount, CollisionBox::kMaxContacts);
        if (physics != nullptr && physics->IsDebugging())
            physics->RenderContacts(box.contacts, static_cast<int>(count));
        for (uint32_t c = 0; c < count; ++c)
        {
            const CollisionContact& contact = box.contacts[c];
            const bool water = contact.surface == PhysicsSurface::Water;
            // Neighbouring contacts with the same entity and surface are reported as one pair,
            // with the normal of the first. Only neighbours are compared, so entities A, A, B, A
            // on one surface give three pairs.
            if (c == 0 || contact.other != box.contacts[c - 1].other || contact.surface != box.contacts[c - 1].surface)
            {
                bool first = false;
                if (body.description.playFallSound)
                {
                    // Water marks the ground impact as well, so ground touched after water is no
                    // longer a first impact. The other way round both count: ground first, then
                    // water. Only bodies with playFallSound take part.
                    if (water && !waterImpact)
                    {
                        first = true;
                        waterImpact = true;
                        groundImpact = true;
                    }
                    else if (!water && !groundImpact)
                    {
                        first = true;
                        groundImpact = true;
                    }
                }
                pairs.push_back(CollisionPair{actor, contact.other, contact.surface, contact.normal, first});
            }
            // Water is reported above but gets no joint, so it does not hold the body up. The
            // negated comparison drops contacts that are too deep and also those with a NaN depth.
            if (water || !(contact.depth < kMaxContactDepth) || !makeJoints || !IsUsableContact(contact))
                continue;
            dContact joint{};
            joint.surface.mode = 0;
            // Infinite friction keeps a touching point from sliding. With mode 0 the library uses
            // no optional surface settings.
            joint.surface.mu = dInfinity;
            const Vec3 position = contact.point + offset;
            joint.geom.pos[0] = position.x;
            joint.geom.pos[1] = position.y;
            joint.geom.pos[2] = position.z;
            joint.geom.normal[0] = contact.normal.x;
            joint.geom.normal[1] = contact.normal.y;
            joint.geom.normal[2] = contact.normal.z;
            joint.geom.depth = contact.depth;
            dJointID created = dJointCreateContact(physics->GetWorld(), physics->GetContactGroup(), &joint);
            // A null second body stands for the fixed surroundings. The library expects the normal
            // to point into the first body, so the order of the two matters.
            dJointAttach(created, body.body, nullptr);
        }
    }
    // Reported only after the loops, so no reference to a body or box is held while the actor's
    // callback runs.
    for (const CollisionPair& pair : pairs)
        Collision(pair);
}

// The actor hears of every pair, but a disturbance is made only for contacts without another
// entity, and not again until more than kImpactInterval has passed since the last one.
// FindCollisions has already made sure that the actor is not null.
void PhysicsRagDoll::Collision(const CollisionPair& pair)
{
    actor->CollisionCallback(CollisionData{pair.other, pair.surface, pair.contact, pair.first});
    if (pair.other != nullptr || bodies.empty() || GetGameTime() - lastImpactTime <= kImpactInterval)
        return;
    lastImpactTime = GetGameTime();
    dxBody* first = bodies[0].body;
    const Vec3 linear = ToVec3(dBodyGetLinearVel(first));
    const Vec3 angular = ToVec3(dBodyGetAngularVel(first));
    // The first body stands for the whole rag doll, whichever body was hit. A linear speed of 3
    // and an angular speed of 4 give a strength of 5.
    const float strength = std::sqrt(linear.LengthSquared() + angular.LengthSquared());
    const SplashType splash = pair.surface == PhysicsSurface::Water ? SplashType(3) : SplashTypeNone;
    if (World* world = World::GetCurrent())
        world->CreatePointDisturbance(WorldVec3(actor->GetRegion(), ToVec3(dBodyGetPosition(first))), 1.0f, strength,
                                      splash);
}

// ---------------------------------------------------------------------------------------------
// Writing back

void PhysicsRagDoll::UpdateGameObjectFromSimulation()
{
    GraphicsMeshInstance* instance = actor != nullptr ? actor->GetMeshInstance() : nullptr;
    // FillPose uses the actor and its instance without testing them, so it relies on this check.
    if (instance == nullptr)
        return;
    SkeletalPose pose;
    FillPose(pose);
    instance->SetPoseFromObjectSpace(pose);
}

// Reverses the placement made at the start: each body is brought into the actor's object space,
// and the bones are set from their stored offsets to the body. The pose is in unscaled mesh units,
// so the scale is taken out of every origin that carries it.
void PhysicsRagDoll::FillPose(SkeletalPose& pose) const
{
    const GraphicsMeshInstance* instance = actor->GetMeshInstance();
    const Vec3 scale = instance->GetScale();
    const Coords toObject = actor->GetCoords().GetRegionCoords().GetInverse();
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        const RagDollBody& body = bodies[i];
        const RigidBodyDescription& description = body.description;
        Coords placement;
        GetBodyCoords(body.body, placement);
        if (!placement.origin.IsFinite())
        {
            const GraphicsMesh* mesh = instance->GetMesh();
            LogLine(LogPriorityInfo,
                    "Invalid rigid body data in rag doll. Body %d of %s: <%f, %f, %f>\n %s: <%f, %f, %f>\n %s: <%f, "
                    "%f, %f>\n",
                    static_cast<int>(i), mesh != nullptr ? mesh->GetFileName().c_str() : "", placement.origin.x,
                    placement.origin.y, placement.origin.z, description.parentNameText.c_str(),
                    description.parent.origin.x, description.parent.origin.y, description.parent.origin.z,
                    description.childNameText.c_str(), description.child.origin.x, description.child.origin.y,
                    description.child.origin.z);
            // A body with a broken position takes the placement of the instance's box instead, so
            // that no NaN or infinity from its origin gets into the pose.
            placement = instance->GetRegionSpaceOBBox().placement;
        }
        Coords local = toObject * placement;
        local.origin = Unscaled(local.origin, scale);
        // Init stored this offset scaled: at a scale of 2, an offset of 0.5 in the mesh was kept
        // as 1 and becomes 0.5 again here.
        pose.SetBoneCoords(description.parentName,
                           local * WithOrigin(description.parent, Unscaled(description.parent.origin, scale)));
        pose.SetBoneCoords(description.childName,
                           local * WithOrigin(description.child, Unscaled(description.child.origin, scale)));
        // Fused bones have no body of their own and follow this one rigidly. Their placements were
        // never scaled, so they are used as they are.
        for (const FusedBone& bone : description.fusedBones)
            pose.SetBoneCoords(bone.name, local * bone.placement);
    }
}

// ---------------------------------------------------------------------------------------------
// Forces and velocities

void PhysicsRagDoll::AddForce(const Vec3& /*force*/, const WorldVec3& /*point*/) {}

void PhysicsRagDoll::AddForce(const Vec3& force)
{
    // Each body receives the full force, so ten bodies pushed with 5 take up 50 in total.
    for (RagDollBody& body : bodies)
        dBodyAddForce(body.body, force.x, force.y, force.z);
}

void PhysicsRagDoll::SetLinearVelocity(const Vec3& velocity)
{
    for (RagDollBody& body : bodies)
        dBodySetLinearVel(body.body, velocity.x, velocity.y, velocity.z);
}

void PhysicsRagDoll::SetLinearVelocity(int index, const Vec3& velocity)
{
    // An index outside the bodies is ignored.
    if (index >= 0 && index < static_cast<int>(bodies.size()))
        dBodySetLinearVel(bodies[index].body, velocity.x, velocity.y, velocity.z);
}

void PhysicsRagDoll::SetAngularVelocity(const Vec3& velocity)
{
    for (RagDollBody& body : bodies)
        dBodySetAngularVel(body.body, velocity.x, velocity.y, velocity.z);
}

// Only the child bone of each body is compared, and the first match wins. A bone that is named
// only as a parent gives the default vector, the same as an unknown one.
Vec3 PhysicsRagDoll::GetLinearVelocity(const Name& bone)
{
    for (const RagDollBody& body : bodies)
    {
        if (body.description.childName == bone)
            return ToVec3(dBodyGetLinearVel(body.body));
    }
    return Vec3();
}

Vec3 PhysicsRagDoll::GetLinearVelocity()
{
    return Vec3();
}

// The position is in the actor's region space, as the body holds it; an index out of range gives
// the default vector.
Vec3 PhysicsRagDoll::GetRigidBodyPosition(int index) const
{
    if (index < 0 || index >= static_cast<int>(bodies.size()))
        return Vec3();
    return ToVec3(dBodyGetPosition(bodies[index].body));
}

void PhysicsRagDoll::SetGravityMode(bool enabled)
{
    for (RagDollBody& body : bodies)
        dBodySetGravityMode(body.body, enabled ? 1 : 0);
}

void PhysicsRagDoll::DebugRender() const
{
    // The bodies lie in the actor's region, so they are drawn there.
    Region* region = actor != nullptr ? actor->GetRegion() : nullptr;
    if (region == nullptr || !DebugRenderManager::HasInstantiated())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    // May stay null when there is no graphics engine; the lines are still submitted with it.
    const GraphicsShader2* shader = graphics != nullptr ? graphics->GetOverlayShader() : nullptr;
    for (const RagDollBody& body : bodies)
    {
        Coords placement;
        GetBodyCoords(body.body, placement);
        debug->RenderBox(region, OBBox(body.description.extents, placement), Color(0.5f, 0.5f, 1.0f, 1.0f));
        // The body's own axes are drawn from its centre: x in red, y in green, z in blue.
        const Vec3& origin = placement.origin;
        debug->RenderLine(region, origin, origin + placement.xAxis * kAxisLength, Color(1.0f, 0.0f, 0.0f, 1.0f), shader);
        debug->RenderLine(region, origin, origin + placement.yAxis * kAxisLength, Color(0.0f, 1.0f, 0.0f, 1.0f), shader);
        debug->RenderLine(region, origin, origin + placement.zAxis * kAxisLength, Color(0.0f, 0.0f, 1.0f, 1.0f), shader);
    }
}

// ---------------------------------------------------------------------------------------------
// Static helpers

Coords PhysicsRagDoll::GetRigidBodyCoords(const Coords& parent, const Coords& child)
{
    Coords body = parent;
    body.origin = parent.origin + (child.origin - parent.origin) * 0.5f;
    // A rotation matrix can only express a right-handed frame, so a mirrored bone has one axis
    // turned round. Negating a single axis is enough to change the handedness.
    if (body.IsLeftHanded())
        body.yAxis = -body.yAxis;
    return body;
}

// The match is exact, including case. Any other text gives JointTypeNone, and CreateJoints leaves
// such a joint out.
JointType PhysicsRagDoll::ToJointType(const std::string& text)
{
    if (text == "ball")
        return JointTypeBall;
    if (text == "hinge")
        return JointTypeHinge;
    if (text == "fixed")
        return JointTypeFixed;
    if (text == "universal")
        return JointTypeUniversal;
    return JointTypeNone;
}

// The inverse of ToJointType; the text "none" also reads back as JointTypeNone, by way of its
// fallback.
const char* PhysicsRagDoll::ToText(JointType type)
{
    switch (type)
    {
    case JointTypeBall:
        return "ball";
    case JointTypeHinge:
        return "hinge";
    case JointTypeFixed:
        return "fixed";
    case JointTypeUniversal:
        return "universal";
    default:
        return "none";
    }
}

// Any text other than "y" or "z", an empty one included, means the x axis.
JointAxis PhysicsRagDoll::ToJointAxis(const std::string& text)
{
    if (text == "y")
        return JointAxisY;
    if (text == "z")
        return JointAxisZ;
    return JointAxisX;
}

const char* PhysicsRagDoll::ToText(JointAxis axis)
{
    if (axis == JointAxisY)
        return "y";
    if (axis == JointAxisZ)
        return "z";
    return "x";
}

} // namespace GAME
