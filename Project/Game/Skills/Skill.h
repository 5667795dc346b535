#pragma once

#include <cstdint>

#include "Engine/Core/Object.h"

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

// A skill a character has learned. So far it keeps the points allocated to
// it.
class Skill : public Object
{
    GAME_DECLARE_CLASS(Skill)

public:
    Skill() = default;

    void IncrementSkillLevel(int count) { skillLevel += count; }
    int GetSkillLevel() const { return skillLevel; }

    // Melee unless the skill's kind says otherwise.
    virtual Skill_RangeProfile GetRangeProfile() const { return rangeProfile; }
    void SetRangeProfile(Skill_RangeProfile profile) { rangeProfile = profile; }
    // The game engine's range of the profile; 1 for any other.
    float GetRange() const;
    // Melee skills close in on a place beside the target.
    bool NeedsAttackSlot() const { return GetRangeProfile() == Skill_RangeProfileMelee; }

private:
    int skillLevel = 0;
    Skill_RangeProfile rangeProfile = Skill_RangeProfileMelee;
};

} // namespace GAME
