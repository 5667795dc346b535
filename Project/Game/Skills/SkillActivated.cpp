#include "Game/Skills/SkillActivated.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillActivated, Skill)

} // namespace GAME
