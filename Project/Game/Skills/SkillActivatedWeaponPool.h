#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// A weapon attack drawn at random from the character's pool of attacks.
class SkillActivatedWeaponPool : public SkillActivated
{
    GAME_DECLARE_CLASS(SkillActivatedWeaponPool)

public:
    SkillActivatedWeaponPool() { targetType = kTargetEnemy; }
};

} // namespace GAME
