#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedWeapon.h"

namespace GAME {

// The attack of a creature without weapons: claws, fists, a bite. Several
// foes share one blow's damage.
class Skill_AttackInherent : public SkillActivatedWeapon
{
    GAME_DECLARE_CLASS(Skill_AttackInherent)

public:
    Skill_AttackInherent();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

} // namespace GAME
