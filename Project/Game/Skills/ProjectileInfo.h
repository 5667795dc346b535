#pragma once

#include <cstdint>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Rules/Team.h"

namespace GAME {

// What a skill decided when it launched a projectile: copied whole into the
// projectile and handed back with every target and collision it reports.
struct ProjectileInfo
{
    // The skill that launched it; told of the targets its own sources find.
    uint32_t skillId = 0;
    // The character that cast the skill.
    uint32_t casterId = 0;
    WorldCoords launchCoords;
    // The weapon that fired it, 0 for a skill's own projectile.
    uint32_t weaponId = 0;
    // The aimed-at character, 0 for none.
    uint32_t targetId = 0;
    WorldVec3 targetPosition;
    // The caster's team at launch: decides who counts as a foe.
    Team team;
    // Percent.
    float piercingChance = 0.0f;
    // Whole seconds; the lifetime of an area effect.
    int duration = 0;
    // Percent added to the record speed.
    float speedModifier = 0.0f;
    // The searches look for friends of the team instead of foes.
    bool friends = false;
};

} // namespace GAME
