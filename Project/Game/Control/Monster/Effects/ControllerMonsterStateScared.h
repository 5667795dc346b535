#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Fear from a skill or item: runs away from the frightener in bursts of 1
// to 2 s, hiding (standing) for 0.5 to 1 s when no point can be reached,
// until the controller is no longer scared; then it returns.
class ControllerMonsterStateScared : public MonsterState
{
public:
    explicit ControllerMonsterStateScared(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EndOfPathReached() override { RunAgain(); }

protected:
    bool PickRunToPoint(WorldVec3& out);
    void Hide();

private:
    void RunAgain();

    int runTimer = 0;
    int hideTimer = 0;
};

} // namespace GAME
