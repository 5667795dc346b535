#pragma once

#include "Game/Control/Monster/Moving/ControllerMonsterStateWander.h"

namespace GAME {

// A follower's pause of 3 ms to 10 s between two wanders, under the same
// leash.
class ControllerMonsterStateWanderPause : public ControllerMonsterStateWander
{
public:
    explicit ControllerMonsterStateWanderPause(ControllerMonster* controller) : ControllerMonsterStateWander(controller)
    {
    }

    void OnBegin() override
    {
        Idle();
        pauseTimer = Rand15() % 9997 + 3;
    }
    void OnUpdate(int ms) override
    {
        if (CheckLeaderAndWanderDistance())
            return;
        pauseTimer -= ms;
        if (pauseTimer < 0)
            EnterState("Wander");
    }

private:
    int pauseTimer = 0;
};

} // namespace GAME
