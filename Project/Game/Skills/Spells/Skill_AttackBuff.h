#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// Lays the buff of its record ("buffSkillName") on one foe within a spell's
// reach, as a debuff. The skill goes by the buff's name and profile.
class Skill_AttackBuff : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackBuff)

public:
    Skill_AttackBuff();

    void Load(const LoadTable& table) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
