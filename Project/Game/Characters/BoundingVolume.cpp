#include "Game/Characters/BoundingVolume.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolume, Actor)

} // namespace GAME
