/*
 * Gives the skill's bonus at once to each target id that still resolves, then starts the
 * secondaries behind this one with the same list and position.
 */
#include "Game/Skills/Secondary/SkillSecondary_Bonus.h"

#include "Game/Skills/Secondary/SecondarySupport.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_Bonus, SkillSecondary)

// Runs on every machine alike and draws nothing.
void SkillSecondary_Bonus::ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                       const WorldVec3& position)
{
    SkillSecondary::ActivateNow(character, targetId, targets, position);
    const Bonus bonus = SecondaryBonus(*this);
    for (const uint32_t id : targets)
        if (Character* target = ResolveValidateTarget(id); target != nullptr)
            target->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
    // Called once after the loop, so the next secondary gets one start however many targets took
    // the bonus.
    ActivateSecondarySkills(character, 0, targets, position);
}

} // namespace GAME
