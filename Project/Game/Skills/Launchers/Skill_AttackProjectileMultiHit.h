#pragma once

#include <vector>

#include "Engine/Math/Vec3.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A projectile attack whose successive hits aim at points walking round a
// circle about the target: "numHits" points "offset" from it.
class Skill_AttackProjectileMultiHit : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileMultiHit)

public:
    Skill_AttackProjectileMultiHit();

    void Load(const LoadTable& table) override;
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;
    // With no aim points ("numHits" 0 or less) it aims at the target position itself.
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    const std::vector<Vec3>& GetAimOffsets() const { return offsets; }

private:
    float offsetRadius = 3.0f;
    int numHits = 8;
    std::vector<Vec3> offsets;
    int nextOffset = 0;
};

} // namespace GAME
