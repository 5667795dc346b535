#pragma once

#include "Game/Skills/Buffs/Skill_BuffSelfDuration.h"

namespace GAME {

// While active no attack reaches the caster: from anyone when the profile
// lists no races, else only from attackers of a listed race.
class Skill_BuffSelfInvulnerable : public Skill_BuffSelfDuration
{
    GAME_DECLARE_CLASS(Skill_BuffSelfInvulnerable)

public:
    Skill_BuffSelfInvulnerable() { kindLabel = "^bBuff Self - Invulnerable"; }

    bool ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) const override;
};

} // namespace GAME
