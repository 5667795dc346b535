#pragma once

#include "Game/Skills/SkillActivatedWeaponPool.h"

namespace GAME {

// The character's default attack: enabled from the start and always usable,
// whatever the character holds, so there is always something to attack with.
class Skill_WeaponPool_Default : public SkillActivatedWeaponPool
{
    GAME_DECLARE_CLASS(Skill_WeaponPool_Default)

public:
    Skill_WeaponPool_Default();

    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
};

} // namespace GAME
