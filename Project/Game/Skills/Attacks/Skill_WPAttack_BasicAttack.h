#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill_WPAttack.h"

namespace GAME {

// A pool attack that strikes with the weapon of its hit event and reports
// the foes it reached to the pool that drew it.
class Skill_WPAttack_BasicAttack : public Skill_WPAttack
{
    GAME_DECLARE_CLASS(Skill_WPAttack_BasicAttack)

public:
    Skill_WPAttack_BasicAttack() { kindLabel = "^bPooled Weapon Attack"; }

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    // The damage on every machine, then the pool's count; no secondary skills.
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

} // namespace GAME
