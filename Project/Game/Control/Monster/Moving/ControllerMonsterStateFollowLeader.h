#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Runs to its leader's side (the leader is the ally); once there, or when
// its slot is lost, it stands by the leader. A leader that dies sends it
// home.
class ControllerMonsterStateFollowLeader : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateFollowLeader(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void AllyAttacked(uint32_t, uint32_t) override {}
    void AllyDied(uint32_t deadId) override;
    void EndOfPathReached() override { EnterState("DefendLeader", 0, GetCurrentAlly()); }
    void LostSlot() override { EnterState("DefendLeader", 0, GetCurrentAlly()); }
};

} // namespace GAME
