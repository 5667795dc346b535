/*
 * Completes a link of the friendly chain: shows the target effect where the line ended, gives the
 * bonus and starts the next secondaries from that point.
 */
#include "Game/Skills/Secondary/SkillSecondary_ChainBonus.h"

#include "Game/Skills/Secondary/SecondarySupport.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_ChainBonus, SkillSecondary)

void SkillSecondary_ChainBonus::CompleteLink(Character& character, uint32_t targetId, const WorldVec3& end,
                                             const WorldVec3& /*start*/)
{
    CreateTargetFx(SecondaryCoordsAt(end));
    if (Character* target = ResolveValidateTarget(targetId); target != nullptr)
        target->TakeBonus(SecondaryBonus(*this), false, static_cast<PlayStatsLifeType>(0));
    // Runs even if the target no longer resolves, with its id and an empty list.
    ActivateSecondarySkills(character, targetId, {}, end);
}

} // namespace GAME
