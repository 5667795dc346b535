/*
 * Declares a skill that exchanges two characters' places through three overrides: one settles the
 * target's id, one sends it out, one carries out the result. The class adds no fields, so what the
 * swap needs has to come in with the arguments.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// Caster and a chosen character, ally or foe, trade places; nobody is struck.
class Skill_Teleport : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_Teleport)

public:
    Skill_Teleport();

    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

} // namespace GAME
