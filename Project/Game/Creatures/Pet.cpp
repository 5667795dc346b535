#include "Game/Creatures/Pet.h"

namespace GAME {

GAME_REGISTER_CLASS(Pet, Monster)
GAME_REGISTER_CLASS(PetNonScaling, Pet)

} // namespace GAME
