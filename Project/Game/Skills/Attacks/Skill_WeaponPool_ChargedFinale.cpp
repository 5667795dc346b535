/*
 * Builds charge from the hits of drawn attacks and spends it in one finishing blow.
 * WPAttackCallback counts the hits and sends the level, and StartAction compares the sub level
 * with the maximum to set finaleRunning. SwipeAction and HitAction read that flag to choose
 * between the pool's behaviour and the finale's. Update lets the charge run out, and
 * ReceiveActiveUpdate keeps the aura in step with the level.
 */
#include "Game/Skills/Attacks/Skill_WeaponPool_ChargedFinale.h"

#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillActivatedWeapon.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WeaponPool_ChargedFinale, SkillActivatedWeaponPool)

Skill_WeaponPool_ChargedFinale::Skill_WeaponPool_ChargedFinale()
{
    kindLabel = "^bCharging Weapon Attack with Finale";
    // The drawn attacks build the charge; the finale alone is this skill's.
    wpUsesParentResources = false;
}

void Skill_WeaponPool_ChargedFinale::WPAttackCallback(Character& /*character*/, const std::vector<uint32_t>& targets)
{
    if (!SpendChargingAttack(targets))
        return;
    // Not capped here: StartAction takes any level at or above the maximum as ready for the
    // finale.
    ++chargeCount;
    SendChargeLevel(chargeCount);
    // Each hit sets the timer afresh rather than adding to it: with 1200 left and a duration of
    // 5000, it becomes 5000, not 6200.
    chargeTimer = static_cast<int>(GetSkillProfile()->GetChargeDuration(static_cast<unsigned>(chargeCount)));
}

void Skill_WeaponPool_ChargedFinale::Update(Character& character, int ms)
{
    SkillActivatedWeaponPool::Update(character, ms);
    if (IsControllingSkill()) {
        chargeTimer -= ms;
        // The timer keeps falling below zero without charge, so the count is tested too; otherwise
        // level 0 would be sent at every update.
        if (chargeCount != 0 && chargeTimer <= 0)
            DropCharge();
    }
    if (chargeCount != 0)
        NotifyUIOnActivate();
}

bool Skill_WeaponPool_ChargedFinale::StartAction(Character& character, uint32_t targetId,
                                                 const WorldVec3& targetPosition, uint32_t seed,
                                                 const TargetLeadingData& leadingData)
{
    // Cleared first, so neither a drawn attack nor a refused start inherits the flag of an earlier
    // finale.
    finaleRunning = false;
    // With a maximum of 3, sub level 2 still draws an attack and 3 starts the finale.
    if (GetActiveState().subLevel < GetMaxChargeLevel())
        return SkillActivatedWeaponPool::StartAction(character, targetId, targetPosition, seed, leadingData);
    if (!IsSkillEnabled())
        return false;
    chosenAttack = 0;
    leading = leadingData;
    finaleRunning = true;
    const float speed = GetManager()->GetAttackSpeed();
    if (StartSpecialAnimation(character, speed, false))
        return true;
    return StartNormalAnimation(character, AnimationSet_TypeAttack, Name(), speed, false, 0);
}

void Skill_WeaponPool_ChargedFinale::SwipeAction(Character& character, const Name& event, uint32_t targetId,
                                                 const WorldVec3& targetPosition)
{
    if (!finaleRunning) {
        SkillActivatedWeaponPool::SwipeAction(character, event, targetId, targetPosition);
        return;
    }
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void Skill_WeaponPool_ChargedFinale::HitAction(Character& character, const Name& event, uint32_t targetId,
                                               const WorldVec3& targetPosition)
{
    if (!finaleRunning) {
        SkillActivatedWeaponPool::HitAction(character, event, targetId, targetPosition);
        return;
    }
    const bool executed =
            SkillActivatedWeapon::StrikeWithHitEventWeapon(*this, character, event, targetId, targetPosition);
    // A strike that did not execute keeps the charge. finaleRunning stays set, so a further hit
    // event of this use still strikes as the finale.
    if (!executed || !IsControllingSkill())
        return;
    DropCharge();
    chargeTimer = 0;
}

void Skill_WeaponPool_ChargedFinale::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                                  const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                                  bool useWeapon)
{
    if (useWeapon)
        ApplyMeleeDamage(character, targets, origin, seed, weaponId);
    else
        ApplyRangedDamage(character, targets, origin, seed, weaponId);
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

void Skill_WeaponPool_ChargedFinale::StopSkill(Character& /*character*/)
{
    if (!IsControllingSkill())
        return;
    DropCharge();
    NotifyUIOnDeactivate();
}

void Skill_WeaponPool_ChargedFinale::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                         bool force)
{
    SkillActivatedWeaponPool::ReceiveActiveUpdate(character, state, force);
    // A rise in charge costs mana here; a forced update or a drop to 0 does not.
    if (!force && state.subLevel > 0)
        SubtractManaCost();
    // The old aura goes before a new one is added, since only one id is remembered; zeroing it
    // prevents a second removal.
    if (chargeAura != 0) {
        character.RemoveAura(chargeAura);
        chargeAura = 0;
    }
    if (state.subLevel <= 0)
        return;
    if (const std::string& aura = GetSkillProfile()->GetChargeAuraName(static_cast<unsigned>(state.subLevel));
        !aura.empty())
        chargeAura = character.AddAura(aura, true, 0);
}

} // namespace GAME
