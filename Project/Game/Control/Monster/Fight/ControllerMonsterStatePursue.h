#pragma once

#include "Game/Control/Monster/Fight/MonsterFightState.h"

namespace GAME {

// Runs to a spot from which the chosen skill reaches the enemy, then
// attacks; gives up after "PursuitTime", re-chooses an interruptible skill
// every 200 ms and turns on a hostile barrier that stands in the way.
class ControllerMonsterStatePursue : public MonsterFightState
{
public:
    explicit ControllerMonsterStatePursue(ControllerMonster* controller) : MonsterFightState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void AllyAttacked(uint32_t, uint32_t) override {}
    void EndOfPathReached() override;
    void LostSlot() override;
    // Never on the word of the enemy itself.
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override;

private:
    int pursuitTimer = 0;
    int skillRecheckTimer = 0;
};

} // namespace GAME
