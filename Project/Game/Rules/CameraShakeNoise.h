#pragma once

namespace GAME {

// The game camera's shake at time t: three sines at a random phase offset
// (from Rand15), scaled into about 0.28 ... 1.0.
float CameraShakeNoise(float t);

} // namespace GAME
