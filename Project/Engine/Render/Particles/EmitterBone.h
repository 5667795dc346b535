#pragma once

#include <cstdint>

#include "Engine/Math/Vec3.h"

namespace GAME {

// A segment along which an emitter emits: a bone and its parent, or a line
// of a beam.
struct EmitterBone
{
    Vec3 firstPoint;
    Vec3 secondPoint;
    float length = 0.0f;
    // Particles emitted on this segment so far.
    int32_t emitted = 0;
    // Particles owed to this segment, fractional.
    float accumulator = 0.0f;
    // An inactive segment emits nothing but keeps its count in step.
    bool active = true;
};

// A straight line from start to end, handed to an effect entity as a
// segment to emit along.
struct SimpleSeg
{
    Vec3 start;
    Vec3 end;
};

} // namespace GAME
