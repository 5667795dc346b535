/*
 * Declares a controller and the five states it steps through in a fixed order. The states keep no
 * fields of their own; the one value handed between them is the walk's destination, passed as
 * state data. Their OnUpdate and OnEnd overrides are empty, so progress comes only from OnBegin,
 * events, quest commands and the end of a path.
 */
#pragma once

#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/MonsterState.h"

namespace GAME {

// The chained Riroda's scene: chained and invincible until a quest has him
// break his chains, then waiting until a quest sends him to the portal. It
// knows only its five states.
class ControllerRirodaChained : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerRirodaChained)

public:
    ControllerRirodaChained() = default;

protected:
    void RegisterStates() override;
};

// Passed through at once: its OnBegin already asks for the next state.
class ControllerRirodaChainedStateStartup : public MonsterState
{
public:
    explicit ControllerRirodaChainedStateStartup(ControllerMonster* controller) : MonsterState(controller) {}
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// Left only by a quest's animation command, whatever animation that command names.
class ControllerRirodaChainedStateChained : public MonsterState
{
public:
    explicit ControllerRirodaChainedStateChained(ControllerMonster* controller) : MonsterState(controller) {}
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping) override;
};

// Left by the animation's "End" event, so the animation must not loop.
class ControllerRirodaChainedStateBreakingTheChains : public MonsterState
{
public:
    explicit ControllerRirodaChainedStateBreakingTheChains(ControllerMonster* controller) : MonsterState(controller)
    {
    }
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

// Takes both forms of the quest's order to go, and keeps only the point from either.
class ControllerRirodaChainedStateWaitToWalk : public MonsterState
{
public:
    explicit ControllerRirodaChainedStateWaitToWalk(ControllerMonster* controller) : MonsterState(controller) {}
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) override;
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) override;
};

// The last state: reaching the end of the path is reported to the quest, and nothing switches away
// from it.
class ControllerRirodaChainedStateWalkToPortal : public MonsterState
{
public:
    explicit ControllerRirodaChainedStateWalkToPortal(ControllerMonster* controller) : MonsterState(controller) {}
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override;
};

} // namespace GAME
