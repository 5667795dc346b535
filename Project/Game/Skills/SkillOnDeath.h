#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

class Character;

// The base of the skills that act when their owner dies.
class SkillOnDeath : public Skill
{
    GAME_DECLARE_CLASS(SkillOnDeath)

public:
    SkillOnDeath() = default;

    virtual void ActivateOnDeathNow(Character& /*owner*/) {}
};

} // namespace GAME
