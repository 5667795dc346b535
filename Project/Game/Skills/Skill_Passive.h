#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that acts without being used: once learned its attributes count.
// So far it only names its kind.
class Skill_Passive : public Skill
{
    GAME_DECLARE_CLASS(Skill_Passive)

public:
    Skill_Passive()
    {
        kindLabel = "^bPassive Skill";
        SetIgnoreMana(true);
    }
};

} // namespace GAME
