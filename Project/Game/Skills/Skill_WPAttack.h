#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// One attack of the weapon pool, drawn by its chance weight.
class Skill_WPAttack : public SkillActivated
{
    GAME_DECLARE_CLASS(Skill_WPAttack)

public:
    Skill_WPAttack() = default;
};

} // namespace GAME
