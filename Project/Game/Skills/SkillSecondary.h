#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill its parent skill fires along with itself.
class SkillSecondary : public Skill
{
    GAME_DECLARE_CLASS(SkillSecondary)

public:
    SkillSecondary()
    {
        kindLabel = "^bSecondary Skill";
        disruptionApplies = true;
    }

    // Fired by its parent's hit with the parent's targets; the kinds act on them.
    virtual void ActivateNow(Character& /*character*/, uint32_t /*targetId*/,
                             const std::vector<uint32_t>& /*targets*/, const WorldVec3& /*position*/)
    {
    }
};

} // namespace GAME
