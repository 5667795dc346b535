/*
 * Registers SkillOnDeath as a class derived from Skill.
 */
#include "Game/Skills/SkillOnDeath.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillOnDeath, Skill)

} // namespace GAME
