#include "Game/Characters/BoundingVolumeBox.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolumeBox, BoundingVolume)

} // namespace GAME
