#pragma once

#include <cstdint>

#include "Engine/Core/Object.h"

namespace GAME {

// A skill a character has learned. So far it keeps the points allocated to
// it.
class Skill : public Object
{
    GAME_DECLARE_CLASS(Skill)

public:
    Skill() = default;

    // The status queries the character's status list asks, in this order:
    // shown as an icon for the character, else tracked as a temporary skill.
    // The skill kinds answer for themselves.
    virtual bool HasIconDisplay(uint32_t characterId) const { return IsTrackable(characterId); }
    virtual bool IsTrackable(uint32_t /*characterId*/) const { return false; }
    virtual bool IsTempTrackable(uint32_t /*characterId*/) const { return false; }

    void IncrementSkillLevel(int count) { skillLevel += count; }
    int GetSkillLevel() const { return skillLevel; }

private:
    int skillLevel = 0;
};

} // namespace GAME
