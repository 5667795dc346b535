#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Walks to random points around the spawn point; after each, on one time
// in five, straight on to another, else back to idling.
class ControllerMonsterStateRoam : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateRoam(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override;

protected:
    bool StartRoaming();
};

} // namespace GAME
