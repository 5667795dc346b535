/*
 * Starts a particle, either with the velocity it is given or aimed at a target, and supplies its
 * random rotation and debug box. An aimed start may only shorten the lifetime, so the lifetime has
 * to be set before Initialize is called.
 */
#include "Engine/Render/Particles/Particle.h"

#include <algorithm>

#include "Engine/Math/OBBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Particles/EmitterData.h"

namespace GAME {

void Particle::Initialize(const Vec3& start, const Vec3* target, const Vec3& startVelocity, const EmitterData& emitter)
{
    position = start;
    velocity = startVelocity;
    age = 0.0f;
    rotation = 1.0f;
    if (!emitter.GetBoolean(EmitterData::kAimAtTarget) || target == nullptr)
        return;
    const Vec3 toTarget = *target - start;
    const float distance = toTarget.Length();
    // The division by this distance below needs it to be nonzero.
    if (distance == 0.0f)
    {
        velocity = Vec3(0.0f, 0.0f, 0.0f);
        lifetime = 0.0f;
        return;
    }
    const float speed = startVelocity.Length();
    // With a speed of 2 and a target 10 away, a lifetime of 8 becomes 5, while one of 3 stays.
    velocity = toTarget * (speed / distance);
    // A still particle never arrives; it keeps its lifetime.
    if (speed > 0.0f)
        lifetime = std::min(lifetime, distance / speed);
}

void Particle::DebugRender(const EmitterData& emitter) const
{
    const CurveData* size = emitter.GetCurve(EmitterData::kSizeCurve);
    const float extent = size != nullptr ? size->GetYFast(age) : 0.0f;
    DebugRenderManager::Get()->RenderBox(nullptr, OBBox(Vec3(extent, extent, extent), Coords::FromOrigin(position)),
                                         Color(0.1f, 0.1f, 0.1f, 1.0f));
}

void Particle::RandomizeRotation()
{
    rotation = static_cast<float>(Rand15() % 360);
}

} // namespace GAME
