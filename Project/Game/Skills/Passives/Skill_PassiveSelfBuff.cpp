/*
 * Runs buffs that switch on by themselves, from a hit or from low life, and off again when a timer
 * runs out. The controlling instance decides, keeps the timer and announces the change through
 * SendSwitch; the effects follow when the switch arrives in ReceiveActiveUpdate. That call gives
 * the bonus, loads the absorption values and registers the combat filter, or undoes the last two.
 * The attribute collectors and ModifyDamage look at the active state, not at the timer.
 */
#include "Game/Skills/Passives/Skill_PassiveSelfBuff.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_PassiveOnHitBuffSelf, Skill)
GAME_REGISTER_CLASS(Skill_PassiveOnLifeBuffSelf, Skill)

// ---- Shared ----

void Skill_PassiveSelfBuff::SendSwitch(bool on)
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices())
        services->SendSkillActiveUpdate(this, SkillActiveState(0, on, false));
}

int Skill_PassiveSelfBuff::ActiveDurationMs() const
{
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // From seconds to whole milliseconds, dropping any fraction: 2.5 becomes 2500.
    return static_cast<int>(data.activeDuration * 1000.0f);
}

void Skill_PassiveSelfBuff::ReceiveActiveUpdate(Character& character, const SkillActiveState& received, bool replica)
{
    Skill::ReceiveActiveUpdate(character, received, replica);
    // Of the steps in this method, a replica skips the bonus, shield, cooldown and sounds and runs
    // only the visual effects at the end.
    if (!replica) {
        const unsigned level = GetCurrentLevel();
        if (received.active) {
            OnSwitchedOn(character);
            Bonus bonus;
            bonus.lifePoints = GetSkillProfile()->GetLifeBonus(level);
            bonus.manaPoints = GetSkillProfile()->GetManaBonus(level);
            bonus.effectName = GetSkillProfile()->GetBonusEffectName();
            character.TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
            // Fixed at the level held when switched on, while the collectors read the current
            // level on each call.
            damageAbsorption = GetSkillProfile()->GetDamageAbsorption(level);
            damageAbsorptionPercent = GetSkillProfile()->GetDamageAbsorptionPercent(level);
            // A repeated switch-on must not register the filter twice; the character remembered
            // here is the one it is later removed from.
            if (filtered == nullptr) {
                character.AddCombatFilter(this);
                filtered = &character;
            }
        } else {
            // The cooldown begins when the buff ends, not when it starts.
            StartCooldown();
            damageAbsorption = 0.0f;
            damageAbsorptionPercent = 0.0f;
            if (filtered != nullptr) {
                filtered->RemoveCombatFilter(this);
                filtered = nullptr;
            }
        }
        PlayActivatedSounds(character.GetCoords().GetOrigin(), received.active);
    }
    ApplyActivatedVisualEffects(character, received.active);
}

void Skill_PassiveSelfBuff::UnInstall(Character* character)
{
    // Never leave the owner calling a filter that is going away.
    if (filtered != nullptr) {
        filtered->RemoveCombatFilter(this);
        filtered = nullptr;
    }
    Skill::UnInstall(character);
}

float Skill_PassiveSelfBuff::ModifyDamage(float damage, CombatAttributeType type)
{
    // Damage passes through unchanged while the buff is off or when the profile does not count its
    // type.
    if (!IsRunning() || !GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    return SkillBuff::AbsorbDamage(damage, damageAbsorptionPercent, damageAbsorption);
}

void Skill_PassiveSelfBuff::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    // Switched off, the buff lends nothing; switched on, the profile's share at the current level
    // comes first and the modifiers' share is added. The combat and racial collectors below follow
    // the same pattern.
    if (!IsRunning())
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

// The skill attributes come without the modifiers' share.
void Skill_PassiveSelfBuff::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (IsRunning())
        GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
}

void Skill_PassiveSelfBuff::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void Skill_PassiveSelfBuff::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void Skill_PassiveSelfBuff::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_PassiveSelfBuff::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_PassiveSelfBuff::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                            RacialBonus_Damage& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void Skill_PassiveSelfBuff::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                             RacialBonus_Defense& out)
{
    if (!IsRunning())
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

// ---- On hit ----

void Skill_PassiveOnHitBuffSelf::OnHitActivation(Character& /*character*/, const ParametersCombat& /*parameters*/)
{
    // Time left means the buff is already on, so hits during it neither restart nor extend it.
    if (!IsControllingSkill() || !IsSkillEnabled() || GetCurrentLevel() == 0 || remainingTime >= 1 ||
        gGameEngine == nullptr)
        return;
    const float chance = GetSkillProfile()->GetActivationChance(GetCurrentLevel());
    // A roll above the chance fails: at a chance of 25, a roll of 26 does nothing and a roll of 25
    // switches the buff on.
    if (static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 100)) > chance)
        return;
    SendSwitch(true);
    // Set at once, without waiting for the switch to arrive, so that the next hit already finds
    // the buff running.
    remainingTime = totalTime = ActiveDurationMs();
}

void Skill_PassiveOnHitBuffSelf::Update(Character& character, int ms)
{
    Skill::Update(character, ms);
    // The time check also keeps the switch-off single: 2500 ms in steps of 1000 goes to 1500, 500
    // and -500, sends once, and the next update returns here.
    if (!IsControllingSkill() || remainingTime < 1)
        return;
    remainingTime -= ms;
    if (remainingTime <= 0)
        SendSwitch(false);
}

void Skill_PassiveOnHitBuffSelf::StopSkill(Character& /*character*/)
{
    if (!IsControllingSkill() || remainingTime < 1)
        return;
    // Cleared so that Update does not send a second switch-off.
    remainingTime = 0;
    SendSwitch(false);
}

// ---- On low life ----

void Skill_PassiveOnLifeBuffSelf::Update(Character& character, int ms)
{
    Skill::Update(character, ms);
    if (!IsControllingSkill())
        return;
    const float threshold = GetSkillProfile()->GetLifeMonitorPercent(GetCurrentLevel());
    const float limit = character.GetLifeLimit();
    // Without a positive limit the share counts as 0 percent, which avoids dividing by zero; 150
    // of 500 gives 30.
    const float lifePercent = limit > 0.0f ? character.GetCurrentLife() / limit * 100.0f : 0.0f;
    if (!triggered) {
        if (lifePercent <= threshold && IsSkillEnabled()) {
            triggered = true;
            restored = false;
            SendSwitch(true);
            // Loaded now, but not counted down until restored is set.
            remainingTime = totalTime = ActiveDurationMs();
        }
        return;
    }
    // The timer runs only once life has risen above the threshold again.
    if (lifePercent > threshold)
        restored = true;
    // Once set, restored stays set for this run, so life falling again does not pause the
    // countdown.
    if (!restored)
        return;
    remainingTime -= ms;
    if (remainingTime <= 0) {
        // Ready to trigger again: with life at or below the threshold at a later update, an
        // enabled skill switches back on.
        triggered = false;
        SendSwitch(false);
    }
}

void Skill_PassiveOnLifeBuffSelf::StopSkill(Character& /*character*/)
{
    if (!triggered)
        return;
    triggered = false;
    restored = false;
    remainingTime = 0;
    SendSwitch(false);
}

void Skill_PassiveOnLifeBuffSelf::OnSwitchedOn(Character& character)
{
    CreateTargetFx(character.GetCoords());
}

void Skill_PassiveOnLifeBuffSelf::ReceiveActiveUpdate(Character& character, const SkillActiveState& received,
                                                      bool replica)
{
    Skill_PassiveSelfBuff::ReceiveActiveUpdate(character, received, replica);
    // Asked for after the base has handled the switch, in both directions and on replicas too.
    GetManager()->SetSpeedUpdateNeeded();
}

} // namespace GAME
