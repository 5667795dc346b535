#pragma once

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateParalyze.h"
#include "Game/Control/Special/ControllerStationaryMonster.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

using StationaryMonsterState = ControllerMonsterState<ControllerStationaryMonster, Monster>;

// At rest, with the common idle state's answers but no leader to defend and
// no roaming.
class ControllerStationaryMonsterStateIdle : public ControllerMonsterStateIdle
{
public:
    explicit ControllerStationaryMonsterStateIdle(ControllerStationaryMonster* controller)
        : ControllerMonsterStateIdle(controller)
    {
    }

    void OnBegin() override { Idle(); }
};

// The enemy is attacked when it is alive, within reach of the skill and in
// clear view; otherwise the monster goes back to "Idle" at once.
class ControllerStationaryMonsterStatePursue : public StationaryMonsterState
{
public:
    explicit ControllerStationaryMonsterStatePursue(ControllerStationaryMonster* controller)
        : StationaryMonsterState(controller)
    {
    }

    bool ShouldFindEnemy() override { return true; }
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// Stands in for every state that would move the monster: "Idle" at once.
class ControllerStationaryMonsterStateGoIdle : public StationaryMonsterState
{
public:
    explicit ControllerStationaryMonsterStateGoIdle(ControllerStationaryMonster* controller)
        : StationaryMonsterState(controller)
    {
    }

    void OnBegin() override { SetState("Idle", ControllerAIStateData()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// The common paralysis, which ends in "Idle": the panic it would lead to is
// not among a stationary monster's states.
class ControllerStationaryMonsterStateParalyze : public ControllerMonsterStateParalyze
{
public:
    explicit ControllerStationaryMonsterStateParalyze(ControllerStationaryMonster* controller)
        : ControllerMonsterStateParalyze(controller)
    {
    }

    void OnUpdate(int ms) override;
};

} // namespace GAME
