#pragma once

#include "Game/Control/Monster/Fight/MonsterFightState.h"

namespace GAME {

// Uses the chosen skill on the enemy (aiming ahead of a moving one with a
// ranged weapon when the lead roll allows) and, when the attack animation
// ends, picks what comes next: a leash to the leader, a self buff, the
// chained skill, dropping a barrier that no longer blocks, a new position,
// more pursuit or the next attack. An attack that never ends returns after
// five seconds.
class ControllerMonsterStateAttack : public MonsterFightState
{
public:
    explicit ControllerMonsterStateAttack(ControllerMonster* controller) : MonsterFightState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void HandleEvent(const Name& event) override;
    // Only flight, never a change of target.
    void Attacked(uint32_t attackerId) override;
    // A heal for the ally, else a roar; the fight goes on.
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void LostSlot() override;
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override;
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override;
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) override;

protected:
    void AttackEnemyOrReturn();

private:
    // The next step after an attack ended.
    void ChooseNextStep();

    int attackTimer = 5000;
    bool reposition = false;
};

} // namespace GAME
