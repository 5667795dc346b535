/*
 * Lets NPC code reach quest actions through the NpcQuestHooks interface, which the repository
 * implements. A function returning the repository is handed over during static initialization.
 * Callers find an action by id, then pass it back to read its settings, change them or fire it
 * again.
 */
#include "Game/Quests/QuestRepository.h"

#include "Game/Quests/Triggers/QuestCharacterActions.h"

// The repository's side of what NPCs ask of the quests.

namespace GAME {

namespace {

NpcQuestHooks* QuestRepositoryAsNpcHooks()
{
    return QuestRepository::Get();
}

// The constant exists only so that its initializer runs the registration; dropping it would leave
// the hooks without this source.
[[maybe_unused]] const bool kNpcQuestHooksNamed = NpcQuestHooks::SetSource(&QuestRepositoryAsNpcHooks);

} // namespace

Action_IlluminateNpc* QuestRepository::FindIlluminateNpcAction(unsigned actionId) const
{
    // An unknown id and an action of another class both give null.
    return dynamic_cast<Action_IlluminateNpc*>(FindActionById(actionId));
}

Action_UpdateNPCDialog* QuestRepository::FindUpdateNpcDialogAction(unsigned actionId) const
{
    return dynamic_cast<Action_UpdateNPCDialog*>(FindActionById(actionId));
}

void QuestRepository::Refire(Action_IlluminateNpc& action)
{
    action.Fire(0, false);
}

void QuestRepository::Refire(Action_UpdateNPCDialog& action)
{
    action.Fire(0, false);
}

unsigned QuestRepository::GetActionId(const Action_IlluminateNpc& action) const
{
    return action.GetId();
}

unsigned QuestRepository::GetActionId(const Action_UpdateNPCDialog& action) const
{
    return action.GetId();
}

int QuestRepository::GetIlluminationType(const Action_IlluminateNpc& action) const
{
    return action.GetType();
}

bool QuestRepository::IsDeluminate(const Action_IlluminateNpc& action) const
{
    return action.GetDeluminate();
}

void QuestRepository::SetDeluminate(Action_IlluminateNpc& action)
{
    action.SetDeluminate(true);
}

void QuestRepository::SetNoPrimaryDialog(Action_UpdateNPCDialog& action)
{
    action.SetNoPrimaryDialog(true);
}

} // namespace GAME
