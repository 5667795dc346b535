#pragma once

#include "Game/Skills/Skill_Passive.h"

namespace GAME {

// Lets a character fight with a weapon in each hand; it counts only while
// both hands hold one.
class Skill_PassiveDualWieldWeapon : public Skill_Passive
{
    GAME_DECLARE_CLASS(Skill_PassiveDualWieldWeapon)

public:
    Skill_PassiveDualWieldWeapon() { kindLabel = "^bPassive Skill - Allows Dual Wielded Weapon"; }

    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
};

} // namespace GAME
