/*
 * Drives a confused monster with two independent activities: random walks, renewed whenever a path
 * ends, and skills used on random points by a timer. The remaining confusion time is kept in the
 * controller, while the attack timer belongs to the state. The effect started on entry is stopped
 * on exit by the same kind of command with its flag reversed.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateConfused.h"

#include "Game/Characters/CharConfigCommand.h"

namespace GAME {

void ControllerMonsterStateConfused::OnBegin()
{
    if (Monster* monster = GetCharacter(); monster != nullptr)
        monster->Enqueue(new StartStopDamageEffectConfigCmd(monster->GetObjectId(), true, CombatAttributeType_Confusion));
    WalkRandomly();
    CalculateTimeUntilRandomAttack();
}

void ControllerMonsterStateConfused::OnEnd()
{
    if (Monster* monster = GetCharacter(); monster != nullptr)
        monster->Enqueue(
            new StartStopDamageEffectConfigCmd(monster->GetObjectId(), false, CombatAttributeType_Confusion));
}

void ControllerMonsterStateConfused::WalkRandomly()
{
    ControllerMonster* controller = GetController();
    const Monster* monster = GetCharacter();
    if (monster == nullptr || !controller->CanMove())
        return;
    WorldVec3 point;
    if (!PickRandomPointInVicinity(point, *monster, controller->GetHomePosition(), 2.0f * monster->GetExtents(), 7.0f,
                                   1.0f, controller->GetMaxYViewDistance()))
        return;
    if (monster->CanWalk())
        WalkTo(point, 0);
    else
        MoveTo(point, 0, 0, AnimationSet_TypeRun);
}

void ControllerMonsterStateConfused::OnUpdate(int ms)
{
    ControllerMonster* controller = GetController();
    controller->SetConfusedTime(controller->GetConfusedTime() - ms);
    // Zero still counts as confused: 30 ms left and a 30 ms update keep the state for one more
    // update.
    if (controller->GetConfusedTime() < 0) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    randomSkillTimer -= ms;
    const Monster* monster = GetCharacter();
    if (randomSkillTimer >= 0 || monster == nullptr)
        return;
    WorldVec3 point;
    // A failed pick leaves the timer negative, so the next update tries again instead of waiting
    // out a new delay.
    if (!PickRandomPointInVicinity(point, *monster, controller->GetHomePosition(), 2.0f * monster->GetExtents(), 5.0f,
                                   1.0f, controller->GetMaxYViewDistance()))
        return;
    AddTemporaryState("UseSkillOnPoint", ControllerAIStateData(0, 0, controller->ChooseBestSkill(0, false), point));
    // Drawn again here too: the state begins anew only where the machine
    // runs the queued use at once.
    CalculateTimeUntilRandomAttack();
}

} // namespace GAME
