#pragma once

#include "Engine/World/WorldVec3.h"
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

    // A master's orders to its pet; the states that follow them come with the
    // AI rules, so far the last order is kept.
    void RequestAttack(unsigned requesterId, unsigned targetId)
    {
        lastRequester = requesterId;
        requestedTarget = targetId;
    }
    void RequestMove(unsigned requesterId, const WorldVec3& point)
    {
        lastRequester = requesterId;
        requestedPoint = point;
    }
    unsigned GetLastRequester() const { return lastRequester; }
    unsigned GetRequestedTarget() const { return requestedTarget; }
    const WorldVec3& GetRequestedPoint() const { return requestedPoint; }

private:
    unsigned lastRequester = 0;
    unsigned requestedTarget = 0;
    WorldVec3 requestedPoint;
};

} // namespace GAME
