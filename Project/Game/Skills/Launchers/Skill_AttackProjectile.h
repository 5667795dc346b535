#pragma once

#include <cstdint>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A spell whose hit sends the profile's projectiles at the target from the
// animation's hit point (or the alternate source); each projectile made from
// the replicated launch reports whom it reaches through the spell base.
class Skill_AttackProjectile : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackProjectile)

public:
    Skill_AttackProjectile();

    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
