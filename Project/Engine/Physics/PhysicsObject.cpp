#include "Engine/Physics/PhysicsObject.h"

#include <ode/ode.h>

#include "Engine/World/Region.h"

namespace GAME {

namespace {

Vec3 ToVec3(const dReal* v)
{
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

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
    coords = WorldCoords(coords.GetOrigin(), Column(rotation, 0), Column(rotation, 1), Column(rotation, 2));
}

void PhysicsObject::SetBodyCoords(dxBody* body, const Coords& coords)
{
    if (body == nullptr)
        return;
    dMatrix3 rotation;
    ConvertToRotation(coords, rotation);
    dBodySetPosition(body, coords.origin.x, coords.origin.y, coords.origin.z);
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
    if (linear.LengthSquared() < linearThreshold * linearThreshold &&
        angular.LengthSquared() < angularThreshold * angularThreshold)
        return true;
    return linear.y < -150.0f;
}

} // namespace GAME
