/*
 * Keeps the charge bookkeeping for the pools derived from it: they pay for a hit through
 * SpendChargingAttack, count it themselves and clear it through DropCharge.
 */
#include "Game/Skills/Attacks/ChargedWeaponPool.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

ChargedWeaponPool::ChargedWeaponPool()
{
    primary = true;
    secondary = true;
    defaultWhenOutOfMana = true;
    defaultWhenCoolingDown = true;
}

int ChargedWeaponPool::GetMaxChargeLevel() const
{
    return GetSkillProfile()->GetMaxChargeLevel(GetCurrentLevel());
}

bool ChargedWeaponPool::IsTrackable(uint32_t /*characterId*/) const
{
    return GetActiveState().subLevel != 0;
}

int ChargedWeaponPool::TrackableRemainingTime(uint32_t /*characterId*/) const
{
    // The interface's "time" is really charge: sub level 3 with a maximum of 5 reads as 3 left of
    // 5.
    return GetActiveState().subLevel;
}

int ChargedWeaponPool::TrackableTotalTime(uint32_t /*characterId*/) const
{
    return GetMaxChargeLevel();
}

bool ChargedWeaponPool::SpendChargingAttack(const std::vector<uint32_t>& targets)
{
    if (targets.empty())
        return false;
    SubtractManaCost();
    StartCooldown();
    return IsControllingSkill();
}

void ChargedWeaponPool::DropCharge()
{
    chargeCount = 0;
    SendChargeLevel(0);
}

} // namespace GAME
