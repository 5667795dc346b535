#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// The lighting of one environment (underground or above ground) as the
// ambience manager last blended it from the sector data around the player.
struct EnvironmentLighting
{
    // The blended day-night cycle colours.
    Color lightColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color skyColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color groundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The blended fog-sector colour multipliers.
    Color lightMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    Color skyMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    Color groundMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    // Toward the sun or moon; unit length after each blend (zero without one).
    Vec3 lightDirection;
    Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Start, end and density.
    Vec3 heightFog;
    Vec3 depthFog;
    float nightLightScale = 1.0f;
    Vec3 bloom;
};

} // namespace GAME
