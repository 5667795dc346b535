#include "Engine/Math/MathUtil.h"

#include "Engine/Math/Rand15.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

unsigned NextPowerOfTwo(unsigned value)
{
    // Smear the highest set bit of value - 1 downwards; 0 wraps round to 0.
    --value;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

Vec2 EvaluateCubicBezier2D(const float* p, float t)
{
    const float s = 1.0f - t;
    const float b0 = s * s * s;
    const float b1 = 3.0f * t * s * s;
    const float b2 = 3.0f * t * t * s;
    const float b3 = t * t * t;
    return Vec2(b0 * p[0] + b1 * p[2] + b2 * p[4] + b3 * p[6],
                b0 * p[1] + b1 * p[3] + b2 * p[5] + b3 * p[7]);
}

bool IsSphereInCone(const Vec3& apex, const Vec3& axis, float halfAngle, const Vec3& centre,
                    float radius)
{
    const float sinAngle = Sin(halfAngle);
    const float cosAngle = Cos(halfAngle);

    // Push the apex back by radius / sin so that a sphere touching the cone has its
    // centre inside the widened cone.
    const Vec3 d = centre - apex;
    const Vec3 u = d + axis * (radius / sinAngle);
    const float axial = Dot(axis, u);
    if (axial <= 0.0f || u.LengthSquared() * (cosAngle * cosAngle) > axial * axial)
        return false;

    // The widened cone also holds spheres behind the real apex; reject those that
    // lie in the backward cone farther away than their radius.
    const float behind = -Dot(axis, d);
    const float distanceSquared = d.LengthSquared();
    if (behind > 0.0f && distanceSquared * (sinAngle * sinAngle) <= behind * behind &&
        distanceSquared > radius * radius)
        return false;
    return true;
}

float RandomRange(float a, float b)
{
    const float r = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
    return a + r * (b - a);
}

Vec3 EvaluateCatmullRom(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto component = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (3.0f * b - a - 3.0f * c + d) * t3);
    };
    return Vec3(component(p0.x, p1.x, p2.x, p3.x), component(p0.y, p1.y, p2.y, p3.y),
                component(p0.z, p1.z, p2.z, p3.z));
}

} // namespace GAME
