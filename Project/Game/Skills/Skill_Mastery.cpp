#include "Game/Skills/Skill_Mastery.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Mastery, Skill_Passive)

} // namespace GAME
