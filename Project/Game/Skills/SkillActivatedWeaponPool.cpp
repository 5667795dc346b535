#include "Game/Skills/SkillActivatedWeaponPool.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillActivatedWeaponPool, SkillActivated)

} // namespace GAME
