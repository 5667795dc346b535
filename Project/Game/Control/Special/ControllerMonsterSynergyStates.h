#pragma once

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Special/ControllerMonsterSynergy.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

using SynergyMonsterState = ControllerMonsterState<ControllerMonsterSynergy, Monster>;

// The leader's super attack: the team's skill on the current enemy; when its
// animation ends the team disbands and the leader repositions.
class ControllerMonsterSynergyStateSuperAttack : public SynergyMonsterState
{
public:
    explicit ControllerMonsterSynergyStateSuperAttack(ControllerMonsterSynergy* controller)
        : SynergyMonsterState(controller)
    {
    }

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

// Dying breaks the team up; the death itself is the die action's.
class ControllerMonsterSynergyStateDying : public SynergyMonsterState
{
public:
    explicit ControllerMonsterSynergyStateDying(ControllerMonsterSynergy* controller) : SynergyMonsterState(controller)
    {
    }

    void OnBegin() override { GetController()->Disband(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

} // namespace GAME
