#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The particle effect files of the demo data set, by their names in the
// "Effects" archive: the flame over the lantern, the geysers' steam and
// the mark over a boss.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoEffectFiles();

} // namespace GAME
