#include "Game/Characters/AmbientCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(AmbientCharacter, Character)

} // namespace GAME
