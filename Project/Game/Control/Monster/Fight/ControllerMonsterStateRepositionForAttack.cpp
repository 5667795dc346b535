/*
 * Runs to a random point near the monster and then attacks, or returns if the enemy cannot be hit
 * from there. The path event and the check in OnUpdate both lead to EndOfPathReached, so the
 * decision is made in one place.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateRepositionForAttack.h"

namespace GAME {

void ControllerMonsterStateRepositionForAttack::OnBegin()
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    WorldVec3 point;
    if (monster != nullptr && controller->IsEnemyValid(GetCurrentEnemy()) &&
        PickRandomPointInVicinity(point, *monster, monster->GetPathPosition(), 3.0f, 5.0f, 3.0f,
                                  controller->GetMaxYViewDistance())) {
        MoveTo(controller->GetClosestMovePoint(point), 0, 0, AnimationSet_TypeRun);
        return;
    }
    EnterState("Return");
}

void ControllerMonsterStateRepositionForAttack::OnUpdate(int /*ms*/)
{
    const Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    const Character_ActionState state = monster->GetActionState();
    if (state != Character_ActionStateMove && state != Character_ActionStateWalk)
        EndOfPathReached();
}

void ControllerMonsterStateRepositionForAttack::EndOfPathReached()
{
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    // The point was picked around the monster without regard to the enemy, so both reach and line
    // have to be tested again before the same skill is used.
    if (IsCloseEnough(enemy, skill) && IsPathClearTo(enemy))
        EnterState("Attack", enemy, 0, skill);
    else
        EnterState("Return");
}

void ControllerMonsterStateRepositionForAttack::RequestAttack(uint32_t requesterId, uint32_t targetId)
{
    if (requesterId != GetCurrentEnemy())
        DefaultRequestAttackResponse(requesterId, targetId);
}

} // namespace GAME
