#include "Game/Skills/SkillSecondary.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary, Skill)

} // namespace GAME
