/*
 * Hands a buff to friends, or a debuff to foes, around the caster in repeated pulses for a set
 * time. ActivateNow switches it on, loads the timers and sends the first pulse; Update ends it
 * when its time is up or the weapon no longer qualifies, and otherwise sends the later ones. Pulse
 * finds the targets and sends them through the skill services, and TargetResult acts on them: the
 * first pulse gives life and mana bonuses and starts the secondary skills, later ones apply the
 * buff.
 */
#include "Game/Skills/Buffs/Skill_BuffRadius.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffRadius, SkillActivatedBuffSelf)

Skill_BuffRadius::Skill_BuffRadius()
{
    kindLabel = "^bBuff Other in Radius";
    primary = false;
    secondary = true;
    repeatable = false;
    cooldownAtEnd = false;
}

void Skill_BuffRadius::Load(const LoadTable& table)
{
    SkillActivatedBuffSelf::Load(table);
    // Taken from the skill's own table, not the buff's. It picks the type, which is set last,
    // after the buff's resources have been loaded.
    const bool instant = table.GetBool("instantCast", false);
    // The skill goes by the buff it hands out: its name, profile and resources.
    const std::string buffName = table.GetValue("buffSkillName", "");
    // With no name, or no table found for it, the skill keeps what its own record gave it and
    // debuff is left as it was.
    if (const LoadTable* buff = buffName.empty() ? nullptr : LoadRecordTable(buffName); buff != nullptr) {
        // TargetResult hands this name to ApplyBuffOnTarget, so it has to be the buff's and not
        // the skill's own.
        SetObjectName(buffName);
        LoadOriginalSkillResource(*buff);
        LoadResources(*buff);
        debuff = buff->GetBool("debufSkill", false);
    }
    skillType = instant ? Skill_TypeInstantCast : Skill_TypeBuffSelf;
}

void Skill_BuffRadius::SendActive(bool active)
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices())
        services->SendSkillActiveUpdate(this, SkillActiveState(0, active, false));
}

std::vector<uint32_t> Skill_BuffRadius::FindTargets(const Character& character, uint32_t excludeId) const
{
    std::vector<uint32_t> targets;
    if (gGameEngine == nullptr)
        return targets;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // The side flips with the kind: allies for a friendly buff, foes for a debuff.
    gGameEngine->GetTargetsInRadius(character.GetTeam(), character.GetCoords().GetOrigin(), data.targetRadius,
                                    targets, excludeId, !debuff, false);
    return targets;
}

std::vector<uint32_t> Skill_BuffRadius::Pulse(Character& character, bool first)
{
    std::vector<uint32_t> targets;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return targets;
    if (first) {
        // The caster is among the friends it finds.
        targets = FindTargets(character, 0);
    } else {
        // The caster is left out of the search so that adding it below cannot list it twice.
        targets = FindTargets(character, character.GetObjectId());
        // However small the radius, a friendly buff keeps its caster.
        if (!debuff)
            targets.push_back(character.GetObjectId());
    }
    if (targets.empty())
        return targets;
    ClearHitIteration();
    // The last argument carries first to TargetResult's firstPulse, which chooses between bonus
    // and buff.
    services->SendTargetResult(this, targets, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, first);
    return targets;
}

void Skill_BuffRadius::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                   const WorldVec3& targetPosition)
{
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    on = true;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    remainingTime = totalTime = static_cast<int>(data.activeDuration * 1000.0f);
    // The first pulse goes out below, so the next is due a full interval later.
    countdown = pulseInterval;
    SendActive(true);
    NotifyUIOnActivate();
    const std::vector<uint32_t> targets = Pulse(character, true);
    // Comes after the pulse because it needs the targets found there; the list may be empty.
    PrimaryActivateSecondarySkills(character, targetId, targets, targetPosition);
}

void Skill_BuffRadius::Update(Character& character, int ms)
{
    SkillActivatedBuffSelf::Update(character, ms);
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr) {
        // Comes before the pulse: if the time runs out in this update, on is already false and no
        // late pulse goes out.
        UpdateSkillController(services, ms);
        if (on) {
            countdown -= ms;
            if (countdown < 1) {
                countdown = pulseInterval;
                Pulse(character, false);
            }
        }
    }
    if (GetActiveState().active)
        ApplyActiveCosts(character, ms);
}

void Skill_BuffRadius::UpdateSkillController(SkillServicesBase* /*services*/, int ms)
{
    if (!on)
        return;
    remainingTime -= ms;
    // The weapon is tested at each update, so changing to one that does not qualify ends the skill
    // early.
    if (remainingTime <= 0 || !QualifyingWeapon()) {
        on = false;
        SendActive(false);
    }
}

void Skill_BuffRadius::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                    const WorldCoords& origin, unsigned /*seed*/, unsigned /*weaponId*/,
                                    bool firstPulse)
{
    if (targets.empty())
        return;
    Bonus bonus;
    // Filled once for all targets. A debuff gives no bonus, so its first pulse only starts the
    // secondary skills.
    if (firstPulse && !debuff) {
        const unsigned level = GetCurrentLevel();
        bonus.lifePoints = GetSkillProfile()->GetLifeBonus(level);
        bonus.manaPoints = GetSkillProfile()->GetManaBonus(level);
        bonus.effectName = GetSkillProfile()->GetBonusEffectName();
    }
    bool reached = false;
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        reached = true;
        // Applied again at each later pulse, so a character who walks into the radius gets the
        // buff at the next one.
        if (!firstPulse)
            ApplyBuffOnTarget(character, *target, GetObjectName(), buffDuration, debuff);
        else if (!debuff)
            target->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
    }
    // Once for the use, with every target, however many it reached.
    if (firstPulse && reached)
        ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

void Skill_BuffRadius::StopSkill(Character& /*character*/)
{
    if (GetManager()->GetSkillServices() == nullptr || !on)
        return;
    on = false;
    SendActive(false);
    NotifyUIOnDeactivate();
}

void Skill_BuffRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& received, bool replica)
{
    SkillActivatedBuffSelf::ReceiveActiveUpdate(character, received, replica);
    // Cost, sounds and the effect on the caster are left to the side that is not a replica; the
    // visual effects below run on both.
    if (!replica) {
        ApplyCost(received.active);
        PlayActivatedSounds(character.GetCoords().GetOrigin(), received.active);
        if (received.active)
            CreateTargetFx(character.GetCoords());
    }
    ApplyActivatedVisualEffects(character, received.active);
    GetManager()->SetSpeedUpdateNeeded();
}

// The buff's own attributes reach the targets through their buffs; the
// caster carries only the penalty and the modifiers'.
void Skill_BuffRadius::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

} // namespace GAME
