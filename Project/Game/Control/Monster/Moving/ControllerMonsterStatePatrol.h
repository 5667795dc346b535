#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Walks from patrol point to patrol point, pausing at some; while it
// patrols, its home is where it stands, so after a fight it returns to
// where it left its route.
class ControllerMonsterStatePatrol : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStatePatrol(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    bool UsePathPositionAsHome() override { return true; }

protected:
    // Walks to the first reachable point from the current index on, more
    // than a unit away; the index itself stays.
    bool MoveToCurrentPatrolPoint();
    void MoveToNextPatrolPoint();

private:
    int pauseTimer = 0;
};

} // namespace GAME
