#pragma once

#include <cstdint>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class EmitterData;

// The state of one particle of an emitter.
struct Particle
{
    float lifetime = 1.0f;
    float age = 0.0f;
    float rotation = 0.0f; // degrees
    float size = 0.0f;    // the size curve at the particle's age
    float stretch = 0.0f; // the stretch curve at the particle's age
    int32_t frame = 0;    // the texture frame drawn
    Vec3 position;
    Vec3 velocity;
    Color color{0.0f, 0.0f, 0.0f, 0.0f};

    // Starts the particle at `start`. When the emitter aims at its target (and a
    // target is given), the velocity turns toward it at the same speed and the
    // lifetime ends no later than the arrival; a target on the start point
    // leaves the particle still and dead at once.
    void Initialize(const Vec3& start, const Vec3* target, const Vec3& startVelocity, const EmitterData& emitter);
    // A whole number of degrees in [0, 360).
    void RandomizeRotation();
    // Queues a grey debug box on the particle (in the camera's region), its
    // half extents the emitter's size curve at the particle's age.
    void DebugRender(const EmitterData& emitter) const;
};

static_assert(sizeof(Particle) == 64);

} // namespace GAME
