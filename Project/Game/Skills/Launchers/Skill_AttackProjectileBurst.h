#pragma once

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A burst of "projectileLaunchNumber" projectiles from one launch point: the
// first at once at the target, each later one after a random 0-100 ms at the
// aim point turned by a random yaw within "projectileLaunchRotation" degrees.
// Only the first charges mana and cooldown.
class Skill_AttackProjectileBurst : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileBurst)

public:
    Skill_AttackProjectileBurst();

    void Update(Character& character, int ms) override;
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;
    void StopSkill(Character& character) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    int GetShotsLeft() const { return shotsLeft; }

private:
    void DrawCountdown();

    int shotsLeft = 0;
    float spread = 0.0f;
    WorldCoords launch;
    WorldVec3 aim;
    int countdown = 0;
    int minDelay = 0;
    int maxDelay = 100;
};

} // namespace GAME
