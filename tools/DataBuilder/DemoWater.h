#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The effect files of the demo's water, by their names in the effects
// archive: the splash a disturbance of the water starts.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoWaterEffectFiles();

} // namespace GAME
