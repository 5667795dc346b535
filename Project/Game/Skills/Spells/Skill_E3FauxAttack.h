#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A hit with nothing of its own: the target is attacked, so it reacts as to
// any attack, but no damage is gathered and no reach is asked.
class Skill_E3FauxAttack : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_E3FauxAttack)

public:
    Skill_E3FauxAttack();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

} // namespace GAME
