#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// The monster is dead: its treasure proxy, when it has one, goes into the
// world where the monster lies and places the treasure. Nothing reaches it
// any more.
class ControllerMonsterStateDead : public MonsterState
{
public:
    explicit ControllerMonsterStateDead(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void BeginImmobilize() override {}
    void BeginTrap() override {}
    void BeginStun() override {}
    void BeginSleep() override {}
    void StunMe(float) override {}
    void Panic(uint32_t) override {}
    bool RespondsToFear() override { return false; }
};

} // namespace GAME
