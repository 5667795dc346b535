/*
 * Converts between the engine's placements and the body state held by the ODE library, and screens
 * values before they reach it. Placements go in through SetBodyCoords, which turns the axes into a
 * 3x4 matrix and checks it, and come back through GetBodyCoords. The forms that take a reference
 * store the body's position as an offset from it, so the same reference must be used to read the
 * position back. The remaining helpers supply a mass and decide whether a body still moves.
 */
#include "Engine/Physics/PhysicsObject.h"

#include <algorithm>
#include <cmath>

#include <ode/ode.h>

#include "Engine/Math/Collision.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

Vec3 ToVec3(const dReal* v)
{
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// Rows are four elements apart because the library pads each one, so the z component of the second
// axis lands at 2 * 4 + 1 = 9.
void SetRotationColumns(const Vec3& x, const Vec3& y, const Vec3& z, double rotation[12])
{
    const Vec3* axes[3] = {&x, &y, &z};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            rotation[row * 4 + column] = (*axes[column])[row];
        rotation[row * 4 + 3] = 0.0;
    }
}

Vec3 Column(const double rotation[12], int column)
{
    return Vec3(static_cast<float>(rotation[column]), static_cast<float>(rotation[4 + column]),
                static_cast<float>(rotation[8 + column]));
}

} // namespace

PhysicsObject::~PhysicsObject() = default;

void PhysicsObject::SetMaxFallVelocity(float /*velocity*/) {}

void PhysicsObject::OnDisabled() {}

void PhysicsObject::ConvertToRotation(const Coords& coords, double rotation[12])
{
    SetRotationColumns(coords.xAxis, coords.yAxis, coords.zAxis, rotation);
}

void PhysicsObject::ConvertToRotation(const WorldCoords& coords, double rotation[12])
{
    SetRotationColumns(coords.GetXAxis(), coords.GetYAxis(), coords.GetZAxis(), rotation);
}

void PhysicsObject::ConvertToCoords(const double rotation[12], Coords& coords)
{
    coords.xAxis = Column(rotation, 0);
    coords.yAxis = Column(rotation, 1);
    coords.zAxis = Column(rotation, 2);
}

void PhysicsObject::ConvertToCoords(const double rotation[12], WorldCoords& coords)
{
    // The origin is handed back in because the whole placement is rebuilt, not just its axes.
    coords = WorldCoords(coords.GetOrigin(), Column(rotation, 0), Column(rotation, 1), Column(rotation, 2));
}

bool PhysicsObject::IsUsableRotation(const double rotation[12])
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (!std::isfinite(rotation[row * 4 + column]))
                return false;
    // The library makes its rows orthonormal: the first two must span a plane.
    const double* r0 = rotation;
    const double* r1 = rotation + 4;
    const double n0 = r0[0] * r0[0] + r0[1] * r0[1] + r0[2] * r0[2];
    const double n1 = r1[0] * r1[0] + r1[1] * r1[1] + r1[2] * r1[2];
    const double cx = r0[1] * r1[2] - r0[2] * r1[1];
    const double cy = r0[2] * r1[0] - r0[0] * r1[2];
    const double cz = r0[0] * r1[1] - r0[1] * r1[0];
    // The squared cross product equals n0 * n1 times the squared sine of the angle between the
    // rows, so scaling the limit by n0 * n1 makes this a test of the angle alone, failing below
    // about a millionth of a radian. Rows (1, 0, 0) and (2, 0, 0) give 0 > 4e-12 and are refused.
    // The third row only has to be finite.
    return n0 > 1e-12 && n1 > 1e-12 && cx * cx + cy * cy + cz * cz > 1e-12 * n0 * n1;
}

bool PhysicsObject::IsUsableAxis(const Vec3& axis)
{
    // The length is compared squared, so an axis must be longer than about 0.000001; it need not
    // be a unit vector.
    return axis.IsFinite() && axis.LengthSquared() > 1e-12f;
}

bool PhysicsObject::AreUsableAxes(const Vec3& first, const Vec3& second)
{
    return IsUsableAxis(first) && IsUsableAxis(second) &&
           first.Cross(second).LengthSquared() > 1e-12f * first.LengthSquared() * second.LengthSquared();
}

void PhysicsObject::SetBoxMass(dxBody* body, float density, const Vec3& sides)
{
    if (body == nullptr)
        return;
    Vec3 usable = sides;
    // The negated test also catches NaN, which fails every comparison. Sides (0, 2, 3) become (1,
    // 1, 1), while (0.0001, 2, 20000) are only clamped, to (0.001, 2, 10000).
    if (!(usable.x > 0.0f && usable.y > 0.0f && usable.z > 0.0f) || !usable.IsFinite())
        usable = Vec3(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        usable[i] = std::clamp(usable[i], 0.001f, 10000.0f);
    const float usableDensity = density > 0.0f && std::isfinite(density) ? density : 100.0f;
    dMass mass;
    dMassSetZero(&mass);
    dMassSetBox(&mass, usableDensity, usable.x, usable.y, usable.z);
    dBodySetMass(body, &mass);
}

bool PhysicsObject::IsUsableContact(const CollisionContact& contact)
{
    return contact.point.IsFinite() && IsUsableAxis(contact.normal) && std::isfinite(contact.depth);
}

void PhysicsObject::SetBodyCoords(dxBody* body, const Coords& coords)
{
    if (body == nullptr)
        return;
    dMatrix3 rotation;
    ConvertToRotation(coords, rotation);
    dBodySetPosition(body, coords.origin.x, coords.origin.y, coords.origin.z);
    if (IsUsableRotation(rotation))
        dBodySetRotation(body, rotation);
}

void PhysicsObject::SetBodyCoords(dxBody* body, const WorldVec3& reference, const WorldCoords& coords)
{
    if (body == nullptr)
        return;
    dMatrix3 rotation;
    ConvertToRotation(coords, rotation);
    const Vec3 position = coords.GetOrigin() - reference;
    dBodySetPosition(body, position.x, position.y, position.z);
    if (IsUsableRotation(rotation))
        dBodySetRotation(body, rotation);
}

void PhysicsObject::GetBodyCoords(dxBody* body, Coords& coords)
{
    if (body == nullptr)
        return;
    ConvertToCoords(dBodyGetRotation(body), coords);
    coords.origin = ToVec3(dBodyGetPosition(body));
}

void PhysicsObject::GetBodyCoords(dxBody* body, const WorldVec3& reference, WorldCoords& coords)
{
    if (body == nullptr)
        return;
    Region* target = coords.GetRegion();
    // Undoes the subtraction made in SetBodyCoords. The sum lies in the reference's region and is
    // moved to the target region only when both regions are known.
    WorldVec3 position(reference.GetRegion(), reference.GetRegionPosition() + ToVec3(dBodyGetPosition(body)));
    if (target != nullptr && position.GetRegion() != nullptr)
        position.MakeRelative(target);
    coords.SetOrigin(position);
    ConvertToCoords(dBodyGetRotation(body), coords);
}

bool PhysicsObject::IsRigidBodyAtRest(dxBody* body, float linearThreshold, float angularThreshold)
{
    if (body == nullptr || !dBodyIsEnabled(body))
        return true;
    const Vec3 linear = ToVec3(dBodyGetLinearVel(body));
    const Vec3 angular = ToVec3(dBodyGetAngularVel(body));
    // Both speeds must be low, so a body that spins in place still counts as moving. Comparing
    // squares avoids two square roots.
    if (linear.LengthSquared() < linearThreshold * linearThreshold &&
        angular.LengthSquared() < angularThreshold * angularThreshold)
        return true;
    return linear.y < -150.0f;
}

} // namespace GAME
