/*
 * Decides what a resting monster does next: on entry a living leader sends it straight to the
 * defence, otherwise it stands still with a random delay. Updates run that delay down, and its
 * expiry picks the next state.
 */
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"

#include "Engine/Math/Rand15.h"

namespace GAME {

void ControllerMonsterStateIdle::OnBegin()
{
    const Monster* monster = GetCharacter();
    if (monster != nullptr && monster->GetLeader() != 0 && IsAlive(monster->GetLeader())) {
        SetState("DefendLeader", ControllerAIStateData(0, monster->GetLeader(), 0, WorldVec3()));
        return;
    }
    Idle();
    const ControllerMonster* controller = GetController();
    const float low = static_cast<float>(controller->GetMinTimeBeforeRoam());
    const float high = static_cast<float>(controller->GetMaxTimeBeforeRoam());
    // Linear between the two bounds: with 2000 and 6000, a roll at half the maximum gives 4000.
    roamTimer = static_cast<int>(low + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (high - low));
}

bool ControllerMonsterStateIdle::StartedRoaming(int ms)
{
    ControllerMonster* controller = GetController();
    // The delay is frozen, not restarted, while the monster cannot move.
    if (!controller->CanMove() || controller->GetRoamBehavior() == ControllerMonster::NeverRoam)
        return false;
    roamTimer -= ms;
    if (roamTimer >= 0)
        return false;
    const Monster* monster = GetCharacter();
    // Tested by id alone: a dead leader whose id is still set also leads to "Wander", ahead of any
    // patrol.
    if (monster != nullptr && monster->GetLeader() != 0)
        SetState("Wander", ControllerAIStateData());
    else if (!controller->GetPatrolPoints().empty())
        SetState("Patrol", ControllerAIStateData());
    else
        SetState("Roam", ControllerAIStateData());
    return true;
}

} // namespace GAME
