/*
 * Answers whether the caster is invulnerable to an attacker, from the active state and the
 * profile's race list.
 */
#include "Game/Skills/Buffs/Skill_BuffSelfInvulnerable.h"

#include <algorithm>

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfInvulnerable, Skill_BuffSelfDuration)

bool Skill_BuffSelfInvulnerable::ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) const
{
    if (!GetActiveState().active)
        return false;
    const std::vector<std::string>& listed = GetSkillProfile()->GetRacialProfile();
    if (listed.empty())
        return true;
    // One shared race is enough; an attacker without races gets false here.
    return std::any_of(attackerRaces.begin(), attackerRaces.end(), [&](const std::string& race) {
        return std::find(listed.begin(), listed.end(), race) != listed.end();
    });
}

} // namespace GAME
