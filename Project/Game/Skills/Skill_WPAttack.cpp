#include "Game/Skills/Skill_WPAttack.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WPAttack, SkillActivated)

} // namespace GAME
