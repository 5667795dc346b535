#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill learned on top of another one, which it changes. One modifier
// record may serve several skills of a tree.
class Skill_Modifier : public Skill
{
    GAME_DECLARE_CLASS(Skill_Modifier)

public:
    Skill_Modifier() { kindLabel = "^bSkill Modifier"; }
};

} // namespace GAME
