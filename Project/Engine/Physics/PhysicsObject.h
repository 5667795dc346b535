#pragma once

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

// The simulation's own handle types, declared as its headers do, so that
// users of the physics classes need not see them.
struct dxBody;

namespace GAME {

class Name;
struct CollisionContact;

// The base of every simulated body. An entity that takes part in the physics
// simulation owns one, made by Entity::CreatePhysicsObject; the physics
// engine drives it once per simulation step.
class PhysicsObject
{
public:
    PhysicsObject() = default;
    virtual ~PhysicsObject();

    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    // Creates the bodies in the engine's world and places them from the entity.
    virtual void Init(const WorldVec3& reference) = 0;
    virtual void UpdateGameObjectFromSimulation() = 0;
    // Called before every step with the current reference.
    virtual void UpdateSimulationFromGameObject(const WorldVec3& reference) = 0;
    // False once the object is to leave the simulation.
    virtual bool IsEnabled() const = 0;
    virtual void AddForce(const Vec3& force, const WorldVec3& point) = 0;
    virtual void AddForce(const Vec3& force) = 0;
    virtual void SetLinearVelocity(const Vec3& velocity) = 0;
    virtual void SetAngularVelocity(const Vec3& velocity) = 0;
    // The velocity of a named part.
    virtual Vec3 GetLinearVelocity(const Name& part) = 0;
    // The velocity of the whole object.
    virtual Vec3 GetLinearVelocity() = 0;
    virtual void SetMaxFallVelocity(float velocity);
    virtual void SetGravityMode(bool enabled) = 0;
    // Creates this step's contact joints in the engine's contact group.
    virtual void FindCollisions() = 0;
    virtual void OnDisabled();
    virtual void DebugRender() const = 0;

    const WorldVec3& GetReference() const { return reference; }
    int GetLastImpactTime() const { return lastImpactTime; }

    // A rotation as the simulation's 3x4 matrix: the axes become columns 0-2
    // (element [row][column] at row * 4 + column), column 3 is 0.
    static void ConvertToRotation(const Coords& coords, double rotation[12]);
    static void ConvertToRotation(const WorldCoords& coords, double rotation[12]);
    // The reverse: columns 0-2 become the axes; the origin is left alone.
    static void ConvertToCoords(const double rotation[12], Coords& coords);
    static void ConvertToCoords(const double rotation[12], WorldCoords& coords);

    // Places a body at the placement (relative to the reference for the
    // region-relative form). A rotation the library cannot take leaves the
    // body's rotation as it was.
    static void SetBodyCoords(dxBody* body, const Coords& coords);
    static void SetBodyCoords(dxBody* body, const WorldVec3& reference, const WorldCoords& coords);
    // Reads a body's placement; the region-relative form is expressed in the
    // region `coords` already names.
    static void GetBodyCoords(dxBody* body, Coords& coords);
    static void GetBodyCoords(dxBody* body, const WorldVec3& reference, WorldCoords& coords);

    // The simulation library stops the program on some values: a rotation
    // without a usable frame (zero, parallel or non-finite axes), a zero or
    // non-finite joint axis, two parallel axes of one joint, a non-finite
    // anchor or contact. These tell the values it takes.
    static bool IsUsableRotation(const double rotation[12]);
    static bool IsUsableAxis(const Vec3& axis);
    static bool AreUsableAxes(const Vec3& first, const Vec3& second);
    static bool IsUsableContact(const CollisionContact& contact);

    // Gives a body the mass of a box of the side lengths at the density. The
    // library stops on a mass that is not positive: a box without volume (or
    // not a number) weighs as a unit cube, sides are kept within 0.001 and
    // 10000, and a density that is not positive is taken as 100.
    static void SetBoxMass(dxBody* body, float density, const Vec3& sides);

    // A body counts as at rest when the world disabled it, when both its
    // speeds are below the thresholds, or when it falls faster than 150 units
    // a second.
    static bool IsRigidBodyAtRest(dxBody* body, float linearThreshold, float angularThreshold);

protected:
    WorldVec3 reference;
    int lastImpactTime = 0;
};

} // namespace GAME
