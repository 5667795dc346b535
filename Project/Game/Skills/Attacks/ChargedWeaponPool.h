#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedWeaponPool.h"

namespace GAME {

// What the charging weapon pools share: the charge their hits build, counted
// on the controlling machine and followed by every machine through the sub
// level, its timer, and the interface's view of it (the sub level against
// the maximum charge).
class ChargedWeaponPool : public SkillActivatedWeaponPool
{
public:
    ChargedWeaponPool();

    bool IsTrackable(uint32_t characterId) const override;
    int TrackableRemainingTime(uint32_t characterId) const override;
    int TrackableTotalTime(uint32_t characterId) const override;

    int GetChargeCount() const { return chargeCount; }
    int GetChargeTimer() const { return chargeTimer; }
    int GetMaxChargeLevel() const;

protected:
    // A drawn attack that found foes costs its mana and starts the cooldown;
    // true when this machine then counts the charge.
    bool SpendChargingAttack(const std::vector<uint32_t>& targets);
    // The charge back to nothing, told to every machine.
    void DropCharge();

    int chargeCount = 0;
    int chargeTimer = 0;
};

} // namespace GAME
