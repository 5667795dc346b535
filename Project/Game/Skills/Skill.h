#pragma once

#include "Engine/Core/Object.h"

namespace GAME {

// A skill a character has learned. So far it keeps the points allocated to
// it.
class Skill : public Object
{
    GAME_DECLARE_CLASS(Skill)

public:
    Skill() = default;

    void IncrementSkillLevel(int count) { skillLevel += count; }
    int GetSkillLevel() const { return skillLevel; }

private:
    int skillLevel = 0;
};

} // namespace GAME
