/*
 * Runs a stance that activation switches on and off and that, while on, may answer a hit with a
 * timed burst of attributes, and supplies the chance roll shared with Skill_OnHitAttackRadius.
 * OnHitActivation announces the burst and sets its time; Update counts it down, then starts the
 * internal cooldown and announces the plain stance again. The transition flag of the active state
 * marks a burst, and the collectors read it to decide what to grant.
 */
#include "Game/Skills/OnHit/Skill_OnHitBuffSelf.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_OnHitBuffSelf, SkillActivatedBuffSelf)

bool OnHitReacts(float chancePercent, int internalCooldownMs)
{
    if (gGameEngine == nullptr)
        return false;
    // The draw below is made even during the cooldown, so such a hit still advances the game's
    // shared generator. A chance of 25 succeeds on draws up to 25, and a chance of 100 on every
    // draw.
    const float chance = internalCooldownMs > 0 ? 0.0f : chancePercent;
    return gGameEngine->GetRandomGen().FGenerate(0.1f, 100.0f) <= chance;
}

Skill_OnHitBuffSelf::Skill_OnHitBuffSelf()
{
    kindLabel = "^bBuff Self - Activated On Hit";
    primary = false;
    secondary = true;
    repeatable = false;
    cooldownAtEnd = true;
}

void Skill_OnHitBuffSelf::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                      const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr)
        return;
    on = !on;
    // A burst cut short by switching off must not block the next one.
    if (!on)
        remaining = 0;
    if (on)
        NotifyUIOnActivate();
    else
        NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(this, SkillActiveState(0, on, false));
    SetIgnoreMana(on);
}

void Skill_OnHitBuffSelf::StopSkill(Character& /*character*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || !on)
        return;
    on = false;
    remaining = 0;
    services->SendSkillActiveUpdate(this, SkillActiveState(0, false, false));
    SetIgnoreMana(false);
}

// A hit during a burst is ignored before the roll, so it neither extends nor restarts the burst.
void Skill_OnHitBuffSelf::OnHitActivation(Character& /*character*/, const ParametersCombat& /*parameters*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || !on || remaining >= 1)
        return;
    if (!OnHitReacts(GetSkillProfile()->GetActivationChance(GetCurrentLevel()), internalCooldown))
        return;
    services->SendSkillActiveUpdate(this, SkillActiveState(0, true, true));
    // The duration is in seconds and the counters in milliseconds: 2.5 becomes 2500. The total
    // keeps the full length for the tracker while the remaining time runs down.
    total = remaining = static_cast<int>(
            GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).activeDuration * 1000.0f);
}

void Skill_OnHitBuffSelf::Update(Character& character, int ms)
{
    // The plain skill update: the stance keeps no buff state of a self buff.
    Skill::Update(character, ms);
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr) {
        // Counted down before the burst is handled, so a cooldown that starts in this update does
        // not lose this update's time.
        if (internalCooldown > 0)
            internalCooldown -= ms;
        if (on && remaining >= 1) {
            remaining -= ms;
            // With 20 ms left and a step of 33 the result is -13, which is reset to 0; the
            // overshoot is not taken off the cooldown. The update sent here keeps the stance
            // active and clears only the transition flag, which ends the burst's attributes.
            if (remaining <= 0) {
                remaining = 0;
                internalCooldown = static_cast<int>(GetCooldownTime());
                services->SendSkillActiveUpdate(this, SkillActiveState(0, true, false));
            }
        }
    }
    if (GetActiveState().active)
        ApplyActiveCosts(character, ms);
}

void Skill_OnHitBuffSelf::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica)
{
    // Must be read before the base call, which takes in the new state; afterwards a switch could
    // not be told from the end of a burst.
    const bool wasActive = GetActiveState().active;
    Skill::ReceiveActiveUpdate(character, state, replica);
    const WorldVec3 at = character.GetCoords().GetOrigin();
    if (!replica) {
        // The cost is applied for each burst and not for switching the stance. When a burst ends,
        // active stays true on both sides of the change, so neither branch runs and no sound is
        // played.
        if (state.transition) {
            ApplyCost(true);
            CreateTargetFx(character.GetCoords());
            PlayHitSound(at);
        } else if (state.active != wasActive) {
            PlayActivatedSounds(at, state.active);
        }
    }
    ApplyActivatedVisualEffects(character, state.active);
    // Requested on every update, since starting or ending a burst or the stance changes which
    // attributes count.
    GetManager()->SetSpeedUpdateNeeded();
}

// Never returns less than 1. Halfway through a 2500 ms burst the tracker gets 1250 of 2500; with
// no burst running, this method and TrackableTotalTime both give 1.
int Skill_OnHitBuffSelf::TrackableRemainingTime(uint32_t /*characterId*/) const
{
    return remaining >= 1 ? remaining : 1;
}

int Skill_OnHitBuffSelf::TrackableTotalTime(uint32_t /*characterId*/) const
{
    return remaining >= 1 && total > 0 ? total : 1;
}

// The penalty applies for as long as the stance is active, while the bonuses and modifiers are
// added only during a burst.
void Skill_OnHitBuffSelf::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    if (!Bursting())
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

// This and the collectors below add nothing outside a burst, then take the profile's values for
// the current level followed by the modifiers' share. They test the active state rather than the
// remaining time, so they change when an update arrives, not when the counter does.
void Skill_OnHitBuffSelf::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void Skill_OnHitBuffSelf::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void Skill_OnHitBuffSelf::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void Skill_OnHitBuffSelf::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_OnHitBuffSelf::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_OnHitBuffSelf::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                          RacialBonus_Damage& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void Skill_OnHitBuffSelf::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                           RacialBonus_Defense& out)
{
    if (!Bursting())
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
