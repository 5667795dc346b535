#pragma once

#include "Game/Skills/SkillActivatedWeaponPool.h"

namespace GAME {

// A weapon pool that only draws its attacks: their hits count for nothing.
class Skill_WeaponPool_BasicAttack : public SkillActivatedWeaponPool
{
    GAME_DECLARE_CLASS(Skill_WeaponPool_BasicAttack)

public:
    Skill_WeaponPool_BasicAttack();
};

} // namespace GAME
