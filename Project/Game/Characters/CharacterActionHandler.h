#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>

#include "Game/Characters/CharacterTypes.h"
#include "Engine/World/CharacterAction.h"

namespace GAME {

class Name;

// A test an action must pass; kept for the handler's owner, not consulted.
// (The engine's FilterFunction is the entity filter of the levels.)
class CharacterActionFilter
{
public:
    virtual ~CharacterActionFilter() = default;
    virtual bool operator()(CharacterAction& action) = 0;
};

// Runs one character's actions, one at a time. An action handed over while
// another one's Execute runs waits and then replaces it, so actions never
// nest; a chain of replacements ends when the caller's step budget does.
// Every action handed over belongs to the handler. An action stopped from
// inside its own Execute (a walk whose animation fails stops the character)
// is finished and let go at once but destroyed only when its Execute has
// returned, so that it never runs on freed memory.
class CharacterActionHandler
{
public:
    // The steps a controller grants one hand-over.
    static constexpr int kDefaultBudget = 100;

    CharacterActionHandler() = default;
    virtual ~CharacterActionHandler();

    CharacterActionHandler(const CharacterActionHandler&) = delete;
    CharacterActionHandler& operator=(const CharacterActionHandler&) = delete;

    // Takes the filter over.
    virtual void SetActionFilter(CharacterActionFilter* filter);

    // Stops the current action and runs this one, then whatever was handed
    // over meanwhile, one step of the budget each; what the budget leaves
    // over is destroyed unrun. Null changes nothing.
    void Execute(CharacterAction* action, int& budget);
    // Finishes and destroys the current action (see above for one whose
    // Execute is running).
    void Stop();
    void AnimationCallback(const Name& event);
    bool IsActive() const;
    // 0 with no current action.
    CharacterActionType GetActionType() const;
    float GetBlendTime() const;
    std::string GetActionAsString() const;
    std::size_t CalculateAllocatedMemory() const;
    CharacterAction* GetCurrentAction() const { return currentAction; }

private:
    void SetCurrentAction(CharacterAction* action) { currentAction = action; }

    CharacterAction* currentAction = nullptr;
    std::unique_ptr<CharacterActionFilter> actionFilter;
    bool executing = false;
    std::list<CharacterAction*> queue;
    // The action whose Execute is on the stack, and that action once it has
    // been stopped from inside it: destroyed when the Execute returns.
    CharacterAction* running = nullptr;
    CharacterAction* stoppedWhileRunning = nullptr;
};

} // namespace GAME
