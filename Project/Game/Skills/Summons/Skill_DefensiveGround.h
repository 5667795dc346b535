#pragma once

#include "Game/Skills/Summons/Skill_DefensiveWall.h"

namespace GAME {

// The walls raised around the chosen point rather than the caster.
class Skill_DefensiveGround : public Skill_DefensiveWall
{
    GAME_DECLARE_CLASS(Skill_DefensiveGround)

public:
    Skill_DefensiveGround() { skillType = static_cast<Skill_Type>(0); }
};

} // namespace GAME
