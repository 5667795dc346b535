/*
 * Passes the primary's start and stop on to this skill's own secondaries through inherited
 * helpers, while a hit adds no effect here and only tells the interface which skill fired.
 */
#include "Game/Skills/SkillSecondary.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary, Skill)

void SkillSecondary::PrimaryActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                        const WorldVec3& position)
{
    PrimaryActivateSecondarySkills(character, targetId, targets, position);
}

void SkillSecondary::ActivateNow(Character& /*character*/, uint32_t /*targetId*/,
                                 const std::vector<uint32_t>& /*targets*/, const WorldVec3& /*position*/)
{
    // Both the engine and its interface may be null; then nothing is shown.
    if (gGameEngine != nullptr && gGameEngine->GetUI() != nullptr)
        gGameEngine->GetUI()->ShowActiveSkill(GetObjectId());
}

void SkillSecondary::PrimaryStop(Character& character)
{
    PrimaryStopSecondarySkills(character);
}

} // namespace GAME
