#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Ends a fight: a follower follows its leader, a monster past its leash
// runs home and forgets its anger, one that still hates a valid enemy goes
// after it, any other goes home and idles there.
class ControllerMonsterStateReturn : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateReturn(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override { EnterState("Idle"); }
    // Walks home; the fast form runs.
    virtual bool ShouldWalk() { return true; }
};

} // namespace GAME
