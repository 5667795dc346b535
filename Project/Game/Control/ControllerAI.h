#pragma once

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
};

} // namespace GAME
