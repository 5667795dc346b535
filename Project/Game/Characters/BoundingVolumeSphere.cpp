#include "Game/Characters/BoundingVolumeSphere.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolumeSphere, BoundingVolume)

} // namespace GAME
