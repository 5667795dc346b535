#pragma once

#include <cstdint>

#include "Game/Skills/Attacks/Skill_AttackWeapon.h"

namespace GAME {

// A ranged weapon attack that fires a spread: the first shot at the foe,
// each further one drifted sideways, alternately to either side, and
// forward by a random distance.
class Skill_AttackWeaponRangedSpread : public Skill_AttackWeapon
{
    GAME_DECLARE_CLASS(Skill_AttackWeaponRangedSpread)

public:
    Skill_AttackWeaponRangedSpread() { kindLabel = "^bWeapon Attack - Ranged Spread"; }

    // "driftMin" (0.5) and "driftMax" (2) after the skill's own keys.
    void Load(const LoadTable& table) override;
    // Only where the character is controlled: one projectile per shot of
    // the profile, each sent to every machine with its aim point.
    bool ExecuteRangedAttack(Character& character, const WorldCoords& origin, uint32_t targetId,
                             const WorldVec3& targetPosition, uint32_t weaponId) override;

    float GetDriftMin() const { return driftMin; }
    float GetDriftMax() const { return driftMax; }

private:
    float driftMin = 0.5f;
    float driftMax = 2.0f;
};

} // namespace GAME
