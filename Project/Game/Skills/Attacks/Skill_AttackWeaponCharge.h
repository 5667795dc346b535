#pragma once

#include "Game/Skills/Attacks/Skill_AttackWeapon.h"

namespace GAME {

// A weapon attack with a warm-up (the run at the foe): a hit that follows
// a warm-up also fires the skill's melee modifiers.
class Skill_AttackWeaponCharge : public Skill_AttackWeapon
{
    GAME_DECLARE_CLASS(Skill_AttackWeaponCharge)

public:
    Skill_AttackWeaponCharge();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
