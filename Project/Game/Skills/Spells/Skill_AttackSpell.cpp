/*
 * Sends a spell at one target and carries out the strikes on a list of them. ActivateNow goes
 * through SendTargetInReach, which only checks and hands over the id with a random seed.
 * TargetResult goes through StrikeTargets to StrikeOne for each valid target and then starts the
 * secondary skills. The strike helpers take the skill as an argument, so they work for skills
 * other than this one.
 */
#include "Game/Skills/Spells/Skill_AttackSpell.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpell, SkillActivatedSpell)

Skill_AttackSpell::Skill_AttackSpell()
{
    kindLabel = "^bSpell Attack";
    primary = true;
    secondary = true;
}

// Returns true only when the target was handed to the services. Clearing checkReach skips the
// distance test alone; the target must still be valid.
bool Skill_AttackSpell::SendTargetInReach(Character& character, uint32_t targetId, bool checkReach)
{
    if (ResolveValidateTarget(targetId) == nullptr)
        return false;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return false;
    if (checkReach && !IsTargetInRange(character, targetId, kSpellReach))
        return false;
    services->SendTargetResult(this, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
    return true;
}

void Skill_AttackSpell::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                    const WorldVec3& /*targetPosition*/)
{
    SendTargetInReach(character, targetId, true);
}

void Skill_AttackSpell::AddSpellAura(const Skill& skill, Character& target)
{
    const SkillProfile* profile = skill.GetSkillProfile();
    const std::string& aura = profile->GetSpellAuraName();
    // An empty name means that the profile has no aura to add.
    if (aura.empty())
        return;
    // The duration is cut to a whole number, so 2.9 becomes 2.
    target.AddAura(aura, false, static_cast<int>(profile->GetSpellAuraDuration(skill.GetCurrentLevel())));
}

void Skill_AttackSpell::StrikeOne(Skill& skill, Character& character, Character& target, const WorldCoords& origin,
                                  RandomUniform& random, const Name& effectPoint)
{
    ParametersCombat parameters(random);
    skill.CollectCombatParameters(character, &target, ParametersCombatStyle_Direct, false, 0, parameters, 0.0f);
    // A copy taken before the attack, so the effect and the hit sound use the place where the
    // target stood even if the blow moves it.
    const WorldCoords targetCoords = target.GetCoords();
    // Has to come before AttackTarget, which receives the ragdoll data inside the parameters.
    skill.InitRagDollData(parameters.ragdollData, origin, targetCoords);
    // A default Name means no attachment point, and the effect appears at the target's own
    // coordinates.
    skill.CreateTargetFx(effectPoint == Name() ? targetCoords : target.GetAttachedCoords(effectPoint));
    character.AttackTarget(target, parameters, true, 0);
    skill.PlayHitSound(targetCoords.GetOrigin());
    AddSpellAura(skill, target);
}

void Skill_AttackSpell::StrikeTargets(Skill& skill, Character& character, const std::vector<uint32_t>& targets,
                                      const WorldCoords& origin, unsigned seed, const Name& effectPoint)
{
    RandomUniform random;
    // Seeded once for the whole list: each strike continues the sequence of the one before, so the
    // order of targets affects their rolls. Seeding inside the loop would start every target on
    // the same numbers.
    random.Seed(seed);
    for (const uint32_t id : targets)
        if (Character* target = skill.ResolveValidateTarget(id); target != nullptr)
            StrikeOne(skill, character, *target, origin, random, effectPoint);
}

void Skill_AttackSpell::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                     bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    StrikeTargets(*this, character, targets, origin, seed, Name());
    // Runs after all strikes and gets the full id list, including ids that StrikeTargets skipped
    // as not valid.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
