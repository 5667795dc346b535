#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The frames of the three rollover styles, drawn by our writers: eight 8 × 8
// pieces each ("Rollover/<Set>{UpperLeft,UpperRight,LowerLeft,LowerRight,
// Left,Right,Top,Bottom}.tex" with the sets Bronze, Gold and Silver) for the
// "InGameUI" resource archive. A band is a dark rim, a metal line and then
// the panel's own shade, so that the panel reads as one piece.
// Always true: the pieces are drawn in memory.
bool AddDemoInGameText(std::vector<std::pair<std::string, std::vector<uint8_t>>>& inGameUI, std::string& error);

} // namespace GAME
