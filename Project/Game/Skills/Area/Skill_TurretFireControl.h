#pragma once

#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

namespace GAME {

// Launches nothing itself: orders the turrets of its team nearby to fire
// their own first skill, at the local player or straight ahead.
class Skill_TurretFireControl : public Skill_AttackProjectileAreaEffect
{
    GAME_DECLARE_CLASS(Skill_TurretFireControl)

public:
    Skill_TurretFireControl();
    void LoadResources(const LoadTable& table) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

private:
    int numToFire = -1;
    bool findClosest = false;
    bool targetPlayer = false;
    float searchRadius = 20.0f;
};

} // namespace GAME
