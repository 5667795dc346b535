#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The faces of the in-game buttons, drawn by our writers for the "InGameUI"
// resource archive: "Buttons/<Shape><Face>.tex" with the shapes Square
// (32 × 32), Round (32 × 32, transparent outside its circle) and Wide
// (96 × 24, for labelled buttons) and the faces Up, Down, Over and Disabled.
// A raised bevel on the up and over faces, a sunken one on the down face, grey
// on the disabled face. Always true: the faces are drawn in memory.
bool AddDemoInGameButtons(std::vector<std::pair<std::string, std::vector<uint8_t>>>& inGameUI, std::string& error);

} // namespace GAME
