#pragma once

#include <string>
#include <vector>

#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

// What a skill buff installs on a character's combat manager to absorb
// damage or to make it invulnerable. The skill owns it and removes it.
class CombatFilter
{
public:
    virtual ~CombatFilter() = default;
    // The damage left after the filter.
    virtual float ModifyDamage(float damage, CombatAttributeType type) = 0;
    virtual bool ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) const = 0;
};

} // namespace GAME
