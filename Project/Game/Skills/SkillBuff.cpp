#include "Game/Skills/SkillBuff.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff, Skill)

} // namespace GAME
