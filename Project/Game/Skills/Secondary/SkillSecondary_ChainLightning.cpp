/*
 * Completes a link of the hostile chain: shows the target effect, attacks the target as from the
 * line's start, and starts the next secondaries at its end.
 */
#include "Game/Skills/Secondary/SkillSecondary_ChainLightning.h"

#include "Game/Skills/Secondary/SecondarySupport.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_ChainLightning, SkillSecondary)

void SkillSecondary_ChainLightning::CompleteLink(Character& character, uint32_t targetId, const WorldVec3& end,
                                                 const WorldVec3& start)
{
    CreateTargetFx(SecondaryCoordsAt(end));
    if (Character* target = ResolveValidateTarget(targetId); target != nullptr) {
        RandomUniform random;
        // Seeded afresh for each link, so its draws do not depend on how many links came before.
        random.Seed(storedSeed);
        SecondaryAttack(*this, character, *target, random, SecondaryCoordsAt(start));
    }
    ActivateSecondarySkills(character, targetId, {}, end);
}

} // namespace GAME
