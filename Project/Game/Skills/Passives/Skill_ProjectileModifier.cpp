/*
 * Turns the targets reached by a projectile's damage source into attacks by the modifier.
 * TargetInformation takes the projectile's report, sends the ids with a seed and the weapon id
 * through the skill services, and shows the impact effect. TargetResult receives that list, starts
 * its random generator from the sent seed and strikes each target that still resolves.
 */
#include "Game/Skills/Passives/Skill_ProjectileModifier.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_ProjectileModifier, Skill_Modifier)

void Skill_ProjectileModifier::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                                 std::vector<uint32_t> targets)
{
    // The caster's services send, so the caster must still be there; the
    // aimed-at character may long be gone when a source reaches others.
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services != nullptr && !targets.empty() && ResolveValidateTarget(info.casterId) != nullptr) {
        ClearHitIteration();
        // Without a game engine the seed is 0 and the result still goes out.
        const unsigned seed = gGameEngine != nullptr ? gGameEngine->GetRandomSeed() : 0u;
        services->SendTargetResult(this, targets, coords, seed, info.weaponId, false);
    }
    // Outside the check above, so an impact that reached nobody still shows its effect.
    CreateImpactFx(coords);
}

void Skill_ProjectileModifier::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                            const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                            bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    RandomUniform random;
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        ParametersCombat parameters(random);
        CollectCombatParameters(character, target, ParametersCombatStyle_Projectile, false, weaponId, parameters,
                                0.0f);
        // Filled in before AttackTarget, which is handed these parameters; it is built from the
        // result's origin and the target's own place.
        InitRagDollData(parameters.ragdollData, origin, target->GetCoords());
        character.AttackTarget(*target, parameters, true, 0);
    }
}

void Skill_ProjectileModifier::CreateImpactFx(const WorldCoords& coords)
{
    const std::string& name = GetSkillProfile()->GetProjModImpactFxPakName(GetCurrentLevel());
    // A level whose profile names no effect shows none.
    if (!name.empty())
        GetManager()->CreateFxPak(name, coords);
}

} // namespace GAME
