/*
 * Strikes foes around the caster at a steady interval while switched on. Two flags carry its
 * state: on, flipped by ActivateNow and cleared by StopSkill where skill services exist, drives
 * the strikes, while the active state drives the running costs and the attributes lent to the
 * caster. SendActive announces each change of on, and ReceiveActiveUpdate applies the cost, sounds
 * and effects for a received state. Update sends the foes it finds through the services, and
 * TargetResult does the striking.
 */
#include "Game/Skills/Buffs/Skill_BuffAttackRadiusToggled.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Launchers/LauncherStrike.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffAttackRadiusToggled, SkillActivatedBuffSelf)

Skill_BuffAttackRadiusToggled::Skill_BuffAttackRadiusToggled()
{
    kindLabel = "^bBuff Attack Radius - Toggled";
    primary = false;
    secondary = true;
    repeatable = false;
    cooldownAtEnd = true;
}

void Skill_BuffAttackRadiusToggled::SendActive(bool active)
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices())
        services->SendSkillActiveUpdate(this, SkillActiveState(0, active, false));
}

void Skill_BuffAttackRadiusToggled::ActivateNow(Character& /*character*/, const Name& /*event*/,
                                                uint32_t /*targetId*/, const WorldVec3& /*targetPosition*/)
{
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    // One call serves both directions: a cast that finds the aura on switches it off.
    on = !on;
    if (on)
        NotifyUIOnActivate();
    else
        NotifyUIOnDeactivate();
    SendActive(on);
    // Follows on, and StopSkill clears it too; left set, it would outlast the aura.
    SetIgnoreMana(on);
}

void Skill_BuffAttackRadiusToggled::Update(Character& character, int ms)
{
    SkillActivatedBuffSelf::Update(character, ms);
    // Tied to the active state and placed before the services check, so the costs also run where
    // there are no services.
    if (GetActiveState().active)
        ApplyActiveCosts(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || !on || gGameEngine == nullptr)
        return;
    countdown -= ms;
    if (countdown > 0)
        return;
    // Reset before the search, so an empty area also waits a full interval. Overshoot is dropped:
    // after 2500 ms in one update there is one strike, not two.
    countdown = pulseInterval;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    std::vector<uint32_t> foes;
    gGameEngine->GetTargetsInRadius(character.GetTeam(), character.GetCoords().GetOrigin(), data.targetRadius, foes,
                                    0, false, false);
    if (foes.empty())
        return;
    ClearHitIteration();
    services->SendTargetResult(this, foes, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_BuffAttackRadiusToggled::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                                 const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                                 bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    RandomUniform random;
    // The seed comes with the result, so the same list handled with the same seed starts from the
    // same rolls. One generator runs through the whole list, so the order of the ids matters as
    // well.
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        LauncherStrike(*this, character, *target, random, origin);
    }
    // Runs once after the strikes and gets the whole list, including ids that did not resolve
    // above.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

void Skill_BuffAttackRadiusToggled::StopSkill(Character& /*character*/)
{
    if (GetManager()->GetSkillServices() == nullptr || !on)
        return;
    on = false;
    SetIgnoreMana(false);
    SendActive(false);
}

void Skill_BuffAttackRadiusToggled::ReceiveActiveUpdate(Character& character, const SkillActiveState& received,
                                                        bool replica)
{
    SkillActivatedBuffSelf::ReceiveActiveUpdate(character, received, replica);
    // Cost and sounds are skipped on a replica, so the mana for a switch is not charged there as
    // well.
    if (!replica) {
        ApplyCost(received.active);
        PlayActivatedSounds(character.GetCoords().GetOrigin(), received.active);
    }
    ApplyActivatedVisualEffects(character, received.active);
    // The character attributes lent while active come and go with this state, so the speed may
    // have changed.
    GetManager()->SetSpeedUpdateNeeded();
}

void Skill_BuffAttackRadiusToggled::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    // Like the other collectors below, this adds nothing while inactive, so totals gathered after
    // the switch-off no longer hold the aura's share.
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                                     RacialBonus_Defense& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
