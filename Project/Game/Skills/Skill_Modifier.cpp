#include "Game/Skills/Skill_Modifier.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Modifier, Skill)

} // namespace GAME
