#pragma once

#include "Game/Control/Monster/Fight/MonsterFightState.h"

namespace GAME {

// A step to a nearby spot between two attacks.
class ControllerMonsterStateRepositionForAttack : public MonsterFightState
{
public:
    explicit ControllerMonsterStateRepositionForAttack(ControllerMonster* controller) : MonsterFightState(controller)
    {
    }

    void OnBegin() override;
    void OnEnd() override {}
    // A step that ended without a path event ends the state as well.
    void OnUpdate(int ms) override;
    void AllyAttacked(uint32_t, uint32_t) override {}
    void EndOfPathReached() override;
    void LostSlot() override {}
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override;
};

} // namespace GAME
