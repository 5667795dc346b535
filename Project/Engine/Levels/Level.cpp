#include "Engine/Levels/Level.h"

namespace GAME {

Level::~Level() = default;

void Level::MoveEntity(Entity* /*entity*/) {}

} // namespace GAME
