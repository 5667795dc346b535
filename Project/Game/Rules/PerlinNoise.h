#pragma once

namespace GAME {

// One-dimensional gradient noise over a table filled once at library load:
// 0 at every integer, between -1 and 1 elsewhere, the same value for the same
// x within one run.
float PerlinNoise1D(float x);

} // namespace GAME
