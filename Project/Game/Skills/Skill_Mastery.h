#pragma once

#include "Game/Skills/Skill_Passive.h"

namespace GAME {

// The root of a skill tree: the skills of a tree hang under their mastery.
class Skill_Mastery : public Skill_Passive
{
    GAME_DECLARE_CLASS(Skill_Mastery)

public:
    Skill_Mastery() { kindLabel = "^bSkill Mastery"; }
};

} // namespace GAME
