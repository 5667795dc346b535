#include "Game/Skills/Skill_Passive.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Passive, Skill)

} // namespace GAME
