#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill its parent skill fires along with itself.
class SkillSecondary : public Skill
{
    GAME_DECLARE_CLASS(SkillSecondary)

public:
    SkillSecondary()
    {
        kindLabel = "^bSecondary Skill";
        disruptionApplies = true;
    }
};

} // namespace GAME
