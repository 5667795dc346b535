#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill, Object)

} // namespace GAME
