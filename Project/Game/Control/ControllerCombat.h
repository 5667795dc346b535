#pragma once

#include "Game/Control/ControllerCharacter.h"

namespace GAME {

// The controller of a character that fights. So far it counts the requests
// to kill its own character; the death itself comes with combat.
class ControllerCombat : public ControllerCharacter
{
    GAME_DECLARE_CLASS(ControllerCombat)

public:
    ControllerCombat() = default;

    void KillMe() { ++killRequests; }
    int GetKillRequestCount() const { return killRequests; }

private:
    int killRequests = 0;
};

} // namespace GAME
