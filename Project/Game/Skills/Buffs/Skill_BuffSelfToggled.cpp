/*
 * Runs a self buff in two steps. ActivateNow and StopSkill change the on flag and send it through
 * the skill services; ReceiveActiveUpdate does the work when the state arrives: cost, bonus,
 * secondaries, visual effects and filling the absorption. After that Update charges the running
 * costs, ModifyDamage filters hits and the CollectPassive methods add attributes. Costs and
 * attributes follow GetActiveState(), not the on flag, so the two can differ between sending and
 * receiving.
 */
#include "Game/Skills/Buffs/Skill_BuffSelfToggled.h"

#include <algorithm>

#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayStats.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfToggled, SkillActivatedBuffSelf)

Skill_BuffSelfToggled::Skill_BuffSelfToggled()
{
    kindLabel = "^bBuff Self - Toggled";
    primary = false;
    secondary = true;
    repeatable = false;
    cooldownAtEnd = true;
}

bool Skill_BuffSelfToggled::HasServices() const
{
    // The manager test comes first, as the second call goes through it.
    return HasManager() && GetManager()->GetSkillServices() != nullptr;
}

// Needs a manager, which the callers here establish through HasServices; without services nothing
// is sent.
void Skill_BuffSelfToggled::SendActive(bool active)
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices())
        services->SendSkillActiveUpdate(this, SkillActiveState(0, active, false));
}

void Skill_BuffSelfToggled::Install(Character* character)
{
    SkillActivatedBuffSelf::Install(character);
    // Registers once: filtered remembers the character that holds this filter, so a second Install
    // adds nothing until UnInstall has cleared it.
    if (character != nullptr && filtered == nullptr) {
        character->AddCombatFilter(this);
        filtered = character;
    }
}

void Skill_BuffSelfToggled::UnInstall(Character* character)
{
    // The character must never call a filter that is going away.
    if (filtered != nullptr) {
        // Goes by the remembered character, so the removal does not depend on the argument.
        filtered->RemoveCombatFilter(this);
        filtered = nullptr;
    }
    SkillActivatedBuffSelf::UnInstall(character);
}

void Skill_BuffSelfToggled::Update(Character& character, int ms)
{
    SkillActivatedBuffSelf::Update(character, ms);
    if (GetActiveState().active)
        ApplyActiveCosts(character, ms);
}

void Skill_BuffSelfToggled::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                        const WorldVec3& /*targetPosition*/)
{
    if (!HasServices())
        return;
    // Flips without waiting for the active state, so a second use reverses the first even if that
    // state is still on its way.
    on = !on;
    if (on)
        NotifyUIOnActivate();
    else
        NotifyUIOnDeactivate();
    SendActive(on);
    // Always able to switch off, whatever the mana.
    SetIgnoreMana(on);
}

void Skill_BuffSelfToggled::StopSkill(Character& /*character*/)
{
    // Skipped when already off, so a stop is sent and shown once.
    if (HasServices() && on) {
        on = false;
        SetIgnoreMana(false);
        SendActive(false);
        NotifyUIOnDeactivate();
    }
    suppressed = false;
}

void Skill_BuffSelfToggled::ReceiveActiveUpdate(Character& character, const SkillActiveState& received, bool replica)
{
    SkillActivatedBuffSelf::ReceiveActiveUpdate(character, received, replica);
    // A replica skips the cost, sounds, bonus and secondaries, but still gets the visuals, the
    // speed update and the absorption below.
    if (!replica) {
        const WorldVec3 origin = character.GetCoords().GetOrigin();
        ApplyCost(received.active);
        PlayActivatedSounds(origin, received.active);
        // Switching off also goes through ApplyCost and the sounds, with false; the bonus and the
        // secondaries need an active state.
        if (received.active) {
            CreateTargetFx(character.GetCoords());
            const unsigned level = GetCurrentLevel();
            Bonus bonus;
            bonus.lifePoints = GetSkillProfile()->GetLifeBonus(level);
            bonus.manaPoints = GetSkillProfile()->GetManaBonus(level);
            bonus.effectName = GetSkillProfile()->GetBonusEffectName();
            character.TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
            ActivateSecondarySkills(character, 0, {character.GetObjectId()}, origin);
        }
    }
    ApplyActivatedVisualEffects(character, received.active);
    GetManager()->SetSpeedUpdateNeeded();
    // Reads GetActiveState() and not the received argument, so it has to follow the base call
    // above.
    InitializeBuff();
}

void Skill_BuffSelfToggled::InitializeBuff()
{
    // An active update refills the absorption in full. Skill_BuffSelfShield draws
    // absorptionRemaining down and switches itself off when nothing is left.
    if (GetActiveState().active) {
        const unsigned level = GetCurrentLevel();
        absorptionRemaining = absorptionTotal = GetSkillProfile()->GetDamageAbsorption(level);
        absorptionPercent = GetSkillProfile()->GetDamageAbsorptionPercent(level);
        InstallPetBonus();
    } else {
        absorptionRemaining = absorptionTotal = absorptionPercent = 0.0f;
        RemovePetBonus();
    }
}

// The absorption here is a cap per hit; it is never used up.
float Skill_BuffSelfToggled::ModifyDamage(float damage, CombatAttributeType type)
{
    if (!GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    // Percentage first, then the flat amount: with 20 percent and 30 absorption a hit of 100
    // becomes 80, then 50. A hit of 25 becomes 20, then 0, as min keeps the flat part from going
    // below zero.
    if (absorptionPercent > 0.0f)
        damage -= damage * absorptionPercent * 0.01f;
    if (absorptionRemaining > 0.0f)
        damage -= std::min(damage, absorptionRemaining);
    return damage;
}

// Like the collectors below, adds nothing while inactive or suppressed; otherwise the profile's
// values for the current level go in first, then those of the modifiers. Skill_BuffSelfColossus
// keeps suppressed set while its scale is changing.
void Skill_BuffSelfToggled::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

void Skill_BuffSelfToggled::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void Skill_BuffSelfToggled::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void Skill_BuffSelfToggled::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void Skill_BuffSelfToggled::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_BuffSelfToggled::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

// The races go unchanged to both the profile and the modifiers; the defense collector below works
// the same way.
void Skill_BuffSelfToggled::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                            RacialBonus_Damage& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void Skill_BuffSelfToggled::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                             RacialBonus_Defense& out)
{
    if (!Collecting())
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
