#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Spells/Skill_AttackSpell.h"

namespace GAME {

// The caster jumps to the chosen point; its controller, when a monster's,
// hears of it.
class Skill_AttackSpellTeleportSelf : public Skill_AttackSpell
{
    GAME_DECLARE_CLASS(Skill_AttackSpellTeleportSelf)

public:
    Skill_AttackSpellTeleportSelf();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

} // namespace GAME
