#pragma once

#include "Game/Skills/Attacks/Skill_AttackWeaponCharge.h"

namespace GAME {

// A charge whose user vanishes from sight while it runs at the foe.
class Skill_AttackWeaponBlink : public Skill_AttackWeaponCharge
{
    GAME_DECLARE_CLASS(Skill_AttackWeaponBlink)

public:
    Skill_AttackWeaponBlink() { kindLabel = "^bMelee Weapon Attack with Charge and Blink"; }

    void Cancel(Character& character) override;
    void StopSkill(Character& character) override;
    bool WarmUpStart() override;
    // The user is shown again whether or not a warm-up ran.
    void WarmUpEnd() override;
};

} // namespace GAME
