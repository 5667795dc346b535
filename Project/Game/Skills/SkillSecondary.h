#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that rides on another (its primary): no animation or target choice
// of its own. The primary hands it the caster, the target, the hit targets
// and the place of each start or hit; each kind adds its own effect and may
// pass it on to secondaries of its own.
class SkillSecondary : public Skill
{
    GAME_DECLARE_CLASS(SkillSecondary)

public:
    SkillSecondary()
    {
        kindLabel = "^bSecondary Skill";
        disruptionApplies = true;
    }

    // The primary started a lasting effect: passed on down the chain.
    virtual void PrimaryActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                    const WorldVec3& position);
    // The primary hit or landed: the interface shows the skill as fired.
    virtual void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                             const WorldVec3& position);
    // The primary's lasting effect ended: passed on down the chain.
    virtual void PrimaryStop(Character& character);
};

} // namespace GAME
