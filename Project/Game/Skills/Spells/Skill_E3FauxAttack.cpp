/*
 * Sends the chosen target as a one-entry result and, when that comes back, makes a plain attack on
 * it with effect and sound but no damage added here. The seed in the result drives the attack's
 * random rolls.
 */
#include "Game/Skills/Spells/Skill_E3FauxAttack.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_E3FauxAttack, SkillActivatedSpell)

Skill_E3FauxAttack::Skill_E3FauxAttack()
{
    kindLabel = "^bSpell Attack";
    primary = true;
    secondary = true;
}

void Skill_E3FauxAttack::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                     const WorldVec3& /*targetPosition*/)
{
    // A target that does not resolve ends the cast before anything is sent.
    if (ResolveValidateTarget(targetId) == nullptr)
        return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    services->SendTargetResult(this, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_E3FauxAttack::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                      const WorldCoords& /*origin*/, unsigned seed, unsigned /*weaponId*/,
                                      bool /*useWeapon*/)
{
    RandomUniform random;
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        // Each target gets fresh parameters, so nothing carries over from the one before, but they
        // share the generator and its rolls run on.
        ParametersCombat parameters(random);
        parameters.attackerId = character.GetObjectId();
        parameters.style = ParametersCombatStyle_None;
        // Taken before the attack, so effect and sound share one spot even if the attack moves the
        // target.
        const WorldCoords targetCoords = target->GetCoords();
        CreateTargetFx(targetCoords);
        character.AttackTarget(*target, parameters, true, 0);
        PlayHitSound(targetCoords.GetOrigin());
    }
}

} // namespace GAME
