/*
 * Keeps one action current and runs replacements from a loop instead of nesting them. Execute
 * makes an action current and calls its Execute; animation events and queries then go to it until
 * Stop finishes it. The executing flag sends nested hand-overs to the queue, which the outer loop
 * drains.
 */
#include "Game/Characters/CharacterActionHandler.h"

#include "Engine/Core/Name.h"
#include "Game/Characters/CharacterActionBase.h"

namespace GAME {

CharacterActionHandler::~CharacterActionHandler()
{
    delete currentAction;
    delete stoppedWhileRunning;
    for (CharacterAction* action : queue)
        delete action;
}

void CharacterActionHandler::SetActionFilter(CharacterActionFilter* filter)
{
    actionFilter.reset(filter);
}

void CharacterActionHandler::Execute(CharacterAction* action, int& budget)
{
    if (action == nullptr)
        return;
    while (budget > 0) {
        // Queueing costs a step as well as running, so a chain that shares one counter uses two
        // steps for each replacement.
        --budget;
        if (executing) {
            queue.push_back(action);
            return;
        }
        // Set before Stop, so that an action handed over from the old one's Finish is queued too.
        executing = true;
        Stop();
        SetCurrentAction(action);
        running = action;
        action->Execute();
        running = nullptr;
        delete stoppedWhileRunning;
        stoppedWhileRunning = nullptr;
        executing = false;
        if (queue.empty())
            return;
        action = queue.front();
        queue.pop_front();
        if (action == nullptr)
            return;
    }
    // The budget is spent: the action in hand and the waiting ones never run.
    delete action;
    for (CharacterAction* waiting : queue)
        delete waiting;
    queue.clear();
}

void CharacterActionHandler::Stop()
{
    if (currentAction == nullptr)
        return;
    CharacterAction* stopped = currentAction;
    // Cleared before Finish, so that a Stop called from within Finish finds nothing and cannot
    // delete the action twice.
    currentAction = nullptr;
    stopped->Finish();
    if (stopped == running)
        stoppedWhileRunning = stopped;
    else
        delete stopped;
}

void CharacterActionHandler::AnimationCallback(const Name& event)
{
    if (currentAction != nullptr)
        currentAction->AnimationCallback(event);
}

bool CharacterActionHandler::IsActive() const
{
    return currentAction != nullptr && currentAction->IsActive();
}

CharacterActionType CharacterActionHandler::GetActionType() const
{
    return currentAction != nullptr ? currentAction->GetType() : CharacterActionTypeNone;
}

float CharacterActionHandler::GetBlendTime() const
{
    return currentAction != nullptr ? currentAction->GetBlendTime() : 0.0f;
}

std::string CharacterActionHandler::GetActionAsString() const
{
    return "Current Action: " + (currentAction != nullptr ? currentAction->ToString() : std::string("(no text)"));
}

std::size_t CharacterActionHandler::CalculateAllocatedMemory() const
{
    return (currentAction != nullptr ? sizeof(CharacterActionBase) : 0) + queue.size() * sizeof(void*);
}

} // namespace GAME
