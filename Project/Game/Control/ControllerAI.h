#pragma once

#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Control/ControllerCombat.h"

namespace GAME {

// A controller that runs a state machine (monsters, NPCs, the player); the states come with the AI rules.
class ControllerAI : public ControllerCombat
{
    GAME_DECLARE_CLASS(ControllerAI)

public:
    ControllerAI() = default;

    // The character's team changed.
    virtual void TeamChanged() {}
    // Makes "Idle" the current state.
    virtual void GoToIdleState() {}

    // A master's orders to its pet; the states that follow them come with the
    // AI rules, so far the last order is kept.
    virtual void RequestAttack(unsigned requesterId, unsigned targetId)
    {
        lastRequester = requesterId;
        requestedTarget = targetId;
    }
    virtual void RequestMove(unsigned requesterId, const WorldVec3& point)
    {
        lastRequester = requesterId;
        requestedPoint = point;
    }
    unsigned GetLastRequester() const { return lastRequester; }
    unsigned GetRequestedTarget() const { return requestedTarget; }
    const WorldVec3& GetRequestedPoint() const { return requestedPoint; }

    // Quest orders: each keeps its last flag as whether the order may be
    // interrupted; the states carry the orders out.
    virtual void QuestCommandMove(const std::string& /*tag*/, unsigned /*targetId*/, const WorldVec3& /*point*/,
                                  bool allowInterruptions)
    {
        allowQuestInterruptions = allowInterruptions;
    }
    virtual void QuestCommandWalk(unsigned /*targetId*/, const WorldVec3& /*point*/, bool allowInterruptions)
    {
        allowQuestInterruptions = allowInterruptions;
    }
    virtual void QuestCommandPlayAnimation(const std::string& /*tag*/, AnimationSet_Type /*type*/, bool /*looping*/,
                                           bool allowInterruptions)
    {
        allowQuestInterruptions = allowInterruptions;
    }
    virtual void QuestCommandUseSkill(unsigned /*skillId*/, unsigned /*targetId*/, unsigned /*value*/,
                                      bool allowInterruptions)
    {
        allowQuestInterruptions = allowInterruptions;
    }
    virtual void QuestCommandOrient(unsigned /*targetId*/, const WorldVec3& /*point*/, bool allowInterruptions)
    {
        allowQuestInterruptions = allowInterruptions;
    }
    bool GetAllowQuestInterruptions() const { return allowQuestInterruptions; }

private:
    unsigned lastRequester = 0;
    unsigned requestedTarget = 0;
    WorldVec3 requestedPoint;
    bool allowQuestInterruptions = false;
};

} // namespace GAME
