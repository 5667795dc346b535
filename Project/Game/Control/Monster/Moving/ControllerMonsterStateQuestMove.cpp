/*
 * Takes a monster to a quest's move point and reports to the quest system through commands queued
 * on the monster. A finished path leads to Idle, and leaving the state runs OnEnd, which sends the
 * report. Derived states reuse BeginMove or swap in the animation report.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"

#include "Game/Characters/CharConfigCommand.h"

namespace GAME {

void ControllerMonsterStateQuestMove::BeginMove(bool walk)
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    const WorldVec3 point = controller->GetClosestMovePoint(controller->GetMovePoint());
    if (!monster->CanMoveTo(point, 0.5f)) {
        monster->SetPathPosition(point);
        SetState("Idle", ControllerAIStateData());
        return;
    }
    if (walk)
        WalkTo(point, 0);
    else
        MoveTo(point, 0, 0, AnimationSet_TypeRun);
}

void ControllerMonsterStateQuestMove::EndOfPathReached()
{
    // Roaming and returning both aim at the spawn point, so moving it keeps the monster from
    // heading back to its old place.
    if (Monster* monster = GetCharacter(); monster != nullptr)
        monster->SetSpawnPoint(monster->GetCoords());
    SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateQuestMove::OnEnd()
{
    ControllerMonster* controller = GetController();
    // The next tag must become the current one first, because the report below carries the current
    // tag.
    controller->SetCurrentQuestMoveTag(controller->GetNextQuestMoveTag());
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    monster->Enqueue(new QuestMoveCompletedConfigCmd(controller->GetCurrentQuestMoveTag(), monster->GetObjectId()));
    monster->SetSpawnPoint(monster->GetCoords());
}

void ControllerMonsterStateQuestMove::ReportAnimationDone()
{
    if (Monster* monster = GetCharacter(); monster != nullptr)
        monster->Enqueue(
            new QuestAnimationCompletedConfigCmd(GetController()->GetQuestAnimationTag(), monster->GetObjectId()));
}

} // namespace GAME
