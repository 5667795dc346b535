#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The inventory pictures of the demo's items, by their names in the "Items"
// archive ("Items/Bitmaps/Sword.tex" ...), drawn at one cell of 32 pixels
// per grid square.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoItemBitmaps();

} // namespace GAME
