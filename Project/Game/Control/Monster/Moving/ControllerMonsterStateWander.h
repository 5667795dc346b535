#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// A follower walking about near its leader; too far from it, it returns
// (which follows the leader), and without one it idles.
class ControllerMonsterStateWander : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateWander(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override { CheckLeaderAndWanderDistance(); }
    void EndOfPathReached() override { EnterState("WanderPause"); }

protected:
    // True when it changed the state.
    bool CheckLeaderAndWanderDistance();
};

} // namespace GAME
