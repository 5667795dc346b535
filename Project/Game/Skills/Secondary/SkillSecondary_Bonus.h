#pragma once

#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// Life and mana given at once to each target of the primary.
class SkillSecondary_Bonus : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_Bonus)

public:
    SkillSecondary_Bonus() { kindLabel = "^bSecondary Skill - Bonus"; }

    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;
};

} // namespace GAME
