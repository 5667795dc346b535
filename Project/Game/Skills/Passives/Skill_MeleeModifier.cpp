/*
 * Finds the foes around the user and strikes them in two steps that meet through the skill
 * services. ActivateModifierAttack collects target ids and sends them with one random seed;
 * TargetResult takes that list and seed and makes one attack per target that still resolves. The
 * attack parameters draw on a generator started from the sent seed, so receivers of the same
 * result begin with the same random sequence.
 */
#include "Game/Skills/Passives/Skill_MeleeModifier.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_MeleeModifier, Skill_Modifier)
GAME_REGISTER_CLASS(Skill_MeleeModifierRadius, Skill_MeleeModifier)

void Skill_MeleeModifier::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                       const WorldCoords& /*origin*/, unsigned seed, unsigned /*weaponId*/,
                                       bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    RandomUniform random;
    random.Seed(seed);
    for (uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        // An id may no longer resolve to a valid target when the result arrives; it is skipped and
        // the rest are still struck.
        if (target == nullptr)
            continue;
        ParametersCombat parameters(random);
        CollectCombatParameters(character, target, ParametersCombatStyle_Probability, false, 0, parameters, 0.0f);
        CreateTargetFx(target->GetCoords());
        character.AttackTarget(*target, parameters, true, 0);
    }
}

void Skill_MeleeModifierRadius::ActivateModifierAttack(Character& character, uint32_t /*targetId*/,
                                                       const WorldVec3& /*point*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || services == nullptr || gGameEngine == nullptr)
        return;
    std::vector<uint32_t> targets;
    gGameEngine->GetTargetsInRadius(character.GetTeam(), character.GetCoords().GetOrigin(), kReach, targets, 0, false,
                                    false);
    // With nobody within reach, no result is sent.
    if (targets.empty())
        return;
    services->SendTargetResult(this, targets, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

} // namespace GAME
