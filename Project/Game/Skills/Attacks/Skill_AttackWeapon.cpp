/*
 * Runs a weapon attack and its optional warm-up. WarmUpStart sets two flags: warmUpOn lasts until
 * WarmUpEnd and opens the passive collectors, while warmUpWasActive stays set until TargetResult
 * or Cancel clears it. ActivateNow strikes with the weapon of the hit event, and TargetResult
 * applies the damage.
 */
#include "Game/Skills/Attacks/Skill_AttackWeapon.h"

#include "Game/Characters/Character.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWeapon, SkillActivated)

Skill_AttackWeapon::Skill_AttackWeapon()
{
    kindLabel = "^bWeapon Attack";
    primary = true;
    secondary = true;
    defaultWhenOutOfMana = true;
}

Character* Skill_AttackWeapon::GetOwner() const
{
    // The skill must already have a manager; only the parent it returns may be null.
    return GetManager()->GetParent();
}

// Only while the warm-up runs: the profile's share at the level, then the
// modifiers' share of the same family.

void Skill_AttackWeapon::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!warmUpOn)
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, true);
}

void Skill_AttackWeapon::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!warmUpOn)
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_AttackWeapon::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!warmUpOn)
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_AttackWeapon::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                          RacialBonus_Defense& out)
{
    if (!warmUpOn)
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

void Skill_AttackWeapon::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                      const WorldCoords& origin, unsigned seed, unsigned weaponId, bool useWeapon)
{
    // The flag chooses the kind of damage: true means melee, false means ranged.
    if (useWeapon)
        ApplyMeleeDamage(character, targets, origin, seed, weaponId);
    else
        ApplyRangedDamage(character, targets, origin, seed, weaponId);
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
    // Cleared once the result is in, so a later Cancel returns early instead of starting a
    // cooldown for this use.
    warmUpWasActive = false;
}

void Skill_AttackWeapon::Cancel(Character& character)
{
    Skill::Cancel(character);
    if (!warmUpWasActive)
        return;
    // Cleared before the cooldown starts, so a second Cancel does not start it again.
    warmUpWasActive = false;
    StartCooldown();
}

bool Skill_AttackWeapon::WarmUpStart()
{
    if (!IsSkillEnabled())
        return false;
    // Assigned before the test, so a profile that refuses the warm-up also clears a flag left from
    // earlier.
    warmUpOn = GetSkillProfile()->AllowsWarmUp();
    if (!warmUpOn)
        return false;
    if (Character* owner = GetOwner(); owner != nullptr) {
        const WorldCoords& coords = owner->GetCoords();
        PlayWarmUpSound(coords.GetOrigin());
        CreateWarmUpFx(coords);
        WarmUpEffect(*owner, true);
    }
    warmUpWasActive = true;
    return true;
}

void Skill_AttackWeapon::WarmUpEnd()
{
    if (!warmUpOn)
        return;
    // Closes the passive collectors only. warmUpWasActive stays set, because
    // Skill_AttackWeaponCharge reads it at the strike to learn that a warm-up came first.
    warmUpOn = false;
    if (Character* owner = GetOwner(); owner != nullptr)
        WarmUpEffect(*owner, false);
    StartCooldown();
}

void Skill_AttackWeapon::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                     const WorldVec3& targetPosition)
{
    SkillActivatedWeapon::ActivateNow(character, event, targetId, targetPosition);
    StrikeWithHitEventWeapon(*this, character, event, targetId, targetPosition);
}

} // namespace GAME
