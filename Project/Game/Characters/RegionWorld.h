#pragma once

namespace GAME {

class Region;
class World;

// The world the region belongs to, else the engine's; null when neither.
World* WorldOf(const Region* region);

} // namespace GAME
