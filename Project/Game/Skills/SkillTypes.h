#pragma once

#include <cstdint>

namespace GAME {

// How far a skill reaches: melee, short, moderate, long, maximum.
enum Skill_RangeProfile : int32_t
{
    Skill_RangeProfileMelee = 0,
    Skill_RangeProfileShort = 1,
    Skill_RangeProfileModerate = 2,
    Skill_RangeProfileLong = 3,
    Skill_RangeProfileMaximum = 4,
};

// Why a skill cannot be used now.
enum Skill_UseQuery : int32_t
{
    Skill_UseQueryUsable = 0,
    Skill_UseQueryCooldown = 1,
    Skill_UseQueryLowMana = 2,
    Skill_UseQueryConfiguration = 4,
    Skill_UseQueryNoLevel = 5,
};

} // namespace GAME
