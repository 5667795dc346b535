#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Attacks/ChargedWeaponPool.h"

namespace GAME {

// A weapon pool whose hits build up charge until, at the profile's maximum,
// the next use is the skill's own finishing blow, which spends the charge.
// Charge not renewed within its duration is lost at once.
class Skill_WeaponPool_ChargedFinale : public ChargedWeaponPool
{
    GAME_DECLARE_CLASS(Skill_WeaponPool_ChargedFinale)

public:
    Skill_WeaponPool_ChargedFinale();

    void Update(Character& character, int ms) override;
    // The finale's damage on every machine, then the secondary skills.
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force) override;
    // Below the maximum a drawn attack; at it the finale, which stays the
    // finale for this whole use.
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    void WPAttackCallback(Character& character, const std::vector<uint32_t>& targets) override;

    bool IsFinaleRunning() const { return finaleRunning; }

private:
    unsigned chargeAura = 0;
    bool finaleRunning = false;
};

} // namespace GAME
