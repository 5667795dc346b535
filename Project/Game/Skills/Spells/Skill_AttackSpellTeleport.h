#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Spells/Skill_AttackSpell.h"

namespace GAME {

class Character;

// The spell hit, after which caster and target trade places.
class Skill_AttackSpellTeleport : public Skill_AttackSpell
{
    GAME_DECLARE_CLASS(Skill_AttackSpellTeleport)

public:
    Skill_AttackSpellTeleport();

    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;

    // Both places are taken before either moves.
    static void SwapPlaces(Character& a, Character& b);
    // A monster's controller hears of the jump; a player's has nothing to do.
    static void TellMonsterController(Character& character);
};

} // namespace GAME
