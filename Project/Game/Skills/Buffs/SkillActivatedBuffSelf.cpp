/*
 * Runs a buff that a character casts on itself, from targeting and animation to its costs.
 * HitAction puts the buff into effect, ApplyCost charges for turning it on or off, and
 * ApplyActiveCosts drains life and mana for the time it runs, stopping the skill when the mana is
 * gone.
 */
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayStats.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillActivatedBuffSelf, SkillActivated)

SkillActivatedBuffSelf::SkillActivatedBuffSelf()
{
    skillType = static_cast<Skill_Type>(1);
    targetType = SkillTargetTypeSelf;
}

void SkillActivatedBuffSelf::LoadResources(const LoadTable& table)
{
    SkillActivated::LoadResources(table);
    // The constructor has already set the normal type, so the record only needs to be asked about
    // the instant one.
    if (table.GetBool("instantCast", false))
        skillType = static_cast<Skill_Type>(2);
}

// A profile with the not-dispel setting keeps the buff running; otherwise dispelling is the same
// as stopping the skill.
void SkillActivatedBuffSelf::DispellSelfBuff(Character& character)
{
    if (!GetSkillProfile()->GetNotDispelSetting())
        StopSkill(character);
}

bool SkillActivatedBuffSelf::GetValidTarget(const Character& character, uint32_t& targetId,
                                            const WorldVec3& /*position*/, bool /*ownPosition*/, float /*radius*/)
{
    // Whatever target was passed in is overwritten with the caster, so position and radius play no
    // part.
    targetId = character.GetObjectId();
    return true;
}

bool SkillActivatedBuffSelf::StartAction(Character& character, uint32_t /*targetId*/,
                                         const WorldVec3& /*targetPosition*/, uint32_t /*seed*/,
                                         const TargetLeadingData& /*leading*/)
{
    // A disabled skill is refused before any animation starts.
    if (!IsSkillEnabled())
        return false;
    const float speed = GetManager()->GetSpellCastSpeed();
    if (StartSpecialAnimation(character, speed, false))
        return true;
    return StartNormalAnimation(character, kAnimationBuffSelf, Name(), speed, false, 0);
}

void SkillActivatedBuffSelf::SwipeAction(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                         const WorldVec3& /*targetPosition*/)
{
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedBuffSelf::HitAction(Character& character, const Name& event, uint32_t targetId,
                                       const WorldVec3& targetPosition)
{
    ActivateNow(character, event, targetId, targetPosition);
}

// Mana is paid on activation only. The cooldown starts once per use: on activation by default, or
// on the ending call when cooldownAtEnd is set.
void SkillActivatedBuffSelf::ApplyCost(bool activating)
{
    if (activating) {
        SubtractManaCost();
        if (!cooldownAtEnd)
            StartCooldown();
    } else if (cooldownAtEnd) {
        StartCooldown();
    }
}

void SkillActivatedBuffSelf::ApplyActiveCosts(Character& character, int ms)
{
    const SkillProfile_Modifiers& costs = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel());
    // The costs are rates per second, so an active life cost of 4 over 250 ms takes 1 point.
    const float seconds = static_cast<float>(ms) * 0.001f;
    const float life = costs.activeLifeCost * seconds;
    // Never the last point of life.
    if (life > 0.0f && character.GetCurrentLife() > life && character.GetCurrentLife() > 1.0f) {
        // When the test above fails, this update's life cost is skipped whole and the buff goes
        // on; only a lack of mana ends it.
        PlayStatsDamageType type;
        type.kind = 6;
        GetManager()->SubtractLife(life, type);
    }
    const float mana = costs.activeManaCost * seconds;
    if (mana > 0.0f) {
        GetManager()->SubtractMana(mana);
        // Read after the subtraction, so the update that uses up the last mana also stops the
        // skill.
        if (GetManager()->GetCurrentMana() <= 0.0f)
            StopSkill(character);
    }
}

} // namespace GAME
