/*
 * Solves a quadratic for the time at which a shot of constant speed can reach a moving target,
 * then carries the target's position along its velocity for that time; the cases without an answer
 * return a default WorldVec3, so a caller needs to check the region first.
 */
#include "Game/Items/InterceptPoint.h"

#include <cmath>

namespace GAME {

WorldVec3 CalculateInterceptPoint(const WorldVec3& targetPosition, const Vec3& targetVelocity,
                                  const WorldVec3& shooterPosition, float speed, float extraTime)
{
    if (targetPosition.GetRegion() == nullptr || shooterPosition.GetRegion() == nullptr)
        return WorldVec3();
    if (targetVelocity.LengthSquared() == 0.0f)
        return targetPosition;
    if (speed == 0.0f)
        return WorldVec3();
    // |offset + velocity t| = speed t, a quadratic in the time of meeting.
    const Vec3 offset = targetPosition - shooterPosition;
    const float a = targetVelocity.LengthSquared() - speed * speed;
    if (std::fabs(a) <= 0.0001f)
        return WorldVec3();
    const float b = 2.0f * offset.Dot(targetVelocity);
    const float c = offset.LengthSquared();
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return WorldVec3();
    float time = 0.0f;
    if (discriminant == 0.0f) {
        time = -b / (2.0f * a);
        if (time < 0.0f)
            return WorldVec3();
    } else {
        const float root = std::sqrt(discriminant);
        const float first = (-b - root) / (2.0f * a);
        const float second = (-b + root) / (2.0f * a);
        // A negative a, meaning a shot faster than the target, makes first the larger root, so the
        // two are put in order here.
        const float lower = std::fmin(first, second);
        const float upper = std::fmax(first, second);
        if (upper < 0.0f)
            return WorldVec3();
        // Offset (10,0,0), velocity (0,3,0) and speed 5 give a = -16, b = 0, c = 100 and the roots
        // 2.5 and -2.5; the negative one lies in the past, so 2.5 is taken.
        time = (lower > 0.0f ? lower : upper) + extraTime;
    }
    WorldVec3 aim = targetPosition;
    aim.TranslateInRegion(targetVelocity * time);
    return aim;
}

} // namespace GAME
