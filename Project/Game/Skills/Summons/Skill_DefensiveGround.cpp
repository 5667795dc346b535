/*
 * Registers the class; casting and wall handling are inherited from Skill_DefensiveWall.
 */
#include "Game/Skills/Summons/Skill_DefensiveGround.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_DefensiveGround, Skill_DefensiveWall)

} // namespace GAME
