#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// The monster dies: one die action (none when its character is already
// dead), its misc loot, and its dying skill when that is ready. Control
// effects and fear no longer reach it.
class ControllerMonsterStateDying : public MonsterState
{
public:
    explicit ControllerMonsterStateDying(ControllerMonster* controller) : MonsterState(controller) {}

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
