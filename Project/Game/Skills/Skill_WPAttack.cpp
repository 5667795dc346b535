#include "Game/Skills/Skill_WPAttack.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WPAttack, SkillActivatedWeaponPool)

} // namespace GAME
