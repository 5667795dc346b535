/*
 * Works from squared distances, so that misses are settled before a square root is taken.
 */
#include "Engine/Math/Sphere.h"

#include "Engine/Math/Ray.h"

namespace GAME {

float Sphere::GetIntersection(const Ray& ray) const
{
    const Vec3 toCentre = centre - ray.origin;
    const float along = toCentre.Dot(ray.direction);
    const float distanceSquared = toCentre.LengthSquared();
    const float radiusSquared = radius * radius;

    if (along < 0.0f && distanceSquared > radiusSquared)
        return kNoHitDistance; // outside and heading away
    if (distanceSquared < radiusSquared)
        return 0.0f;
    // Pythagoras, which needs a unit direction: a centre 5 straight ahead with radius 2 gives 0
    // here, halfChord 2 and a hit at 3.
    const float missSquared = distanceSquared - along * along;
    if (missSquared > radiusSquared)
        return kNoHitDistance;
    const float halfChord = Sqrt(radiusSquared - missSquared);
    return distanceSquared > radiusSquared ? along - halfChord : along + halfChord;
}

} // namespace GAME
